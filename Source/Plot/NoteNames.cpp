/*
 * Converts a frequency to a note number, name and cents, and sorts notes into black and white
 * keys.
 */
#include "NoteNames.h"

#include <cmath>

juce::String getNotFromFrequency (float frequency, float* cents)
{
    // Counts semitones above note 0, with 440 Hz placed 5.75 octaves up: 440 Hz gives 69, and 445
    // Hz gives about 69.2, or 19.6 cents.
    const float n = (std::log2 (frequency) - (std::log2 (440.0f) - 0.75f - 5.0f)) / (1.0f / 12.0f);
    const float r = std::round (n);
    if (cents != nullptr)
        *cents = (n - r) * 100.0f;
    // A frequency of 0 or below gives -inf or NaN: no note.
    if (! std::isfinite (r))
        return "-";
    // Clamping before the cast keeps huge values defined; -1 and 128 then read as "-".
    return getNoteString ((int) juce::jlimit (-1.0f, 128.0f, r), nullptr);
}

juce::String getNoteString (int note, bool* isWhite)
{
    if (note < 0 || note >= 128)
        return "-";

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (isWhite != nullptr)
        *isWhite = isNoteWhite (note);
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

bool isNoteWhite (int note)
{
    // The double modulo folds negative notes back into range, so -1 counts as B.
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return false;
        default: return true;
    }
}
