#pragma once

#include <juce_core/juce_core.h>

/** Nearest MIDI-style note to a frequency (69 = A3 = 440 Hz, 0 = C-2); cents receives the
    distance from it in cents when not null. Returns the note's name, or "-" off the 0-127 range. */
juce::String getNotFromFrequency (float frequency, float* cents);

/** "C3" for 60, "-" below 0 or above 127; isWhite receives isNoteWhite(note) when not null. */
juce::String getNoteString (int note, bool* isWhite);

bool isNoteWhite (int note);
