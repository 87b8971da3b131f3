#include "FuzzMain.h"

#include "ChainError.h"
#include "InputSignal.h"
#include "Measurement/WaveFileLoader.h"

#include <juce_audio_formats/juce_audio_formats.h>

// A file the user picks as a test signal, in the plug-in's generator or as tavlin-chain's
// --input: whatever its bytes, opening and rendering (or reading) either fails cleanly or gives
// a wave of bounded length.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::AudioFormatManager formats;
    static const auto file = juce::File::createTempFile (".wav");
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    file.replaceWithData (data, size);
    // A low target rate and a short render keep the runs fast: a few header bytes can claim a
    // minute of 64 channels at 768 kHz, which the plug-in renders on its background thread but
    // which would slow the fuzzing down to a few runs a second. The parsing is the same.
    constexpr double rate = 8000.0, seconds = 0.05;
    const auto wave = WaveFileLoader::render (formats, file.getFullPathName(), rate, 64, seconds);

    if (wave != nullptr && wave->samples.getNumSamples() > (int) (seconds * rate) + 64)
        __builtin_trap();

    // The tool reads a whole file; a short limit keeps claimed lengths from slowing the runs.
    try
    {
        double fileRate = 0.0;
        const auto input = InputSignal::file (file, fileRate, 4096);
        if (! (fileRate >= InputSignal::minSampleRate && fileRate <= InputSignal::maxSampleRate))
            __builtin_trap();
    }
    catch (const ChainError&)
    {
    }
    return 0;
}
