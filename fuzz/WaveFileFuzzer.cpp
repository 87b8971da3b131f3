#include "FuzzMain.h"

#include "Measurement/WaveFileLoader.h"

#include <juce_audio_formats/juce_audio_formats.h>

// A file the user picks as a test signal: whatever its bytes, rendering either fails cleanly or
// gives a wave of bounded length.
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
    // A low target rate keeps the runs fast: a few header bytes can claim a minute of audio.
    constexpr double rate = 8000.0;
    const auto wave = WaveFileLoader::render (formats, file.getFullPathName(), rate, 4096);

    if (wave != nullptr && wave->samples.getNumSamples() > (int) (WaveFileLoader::maxRenderSeconds * rate) + 4096)
        __builtin_trap();
    return 0;
}
