#include "FuzzMain.h"

#include "Core/PluginProcessor.h"

// A session document from a host: restore it into a prepared instance, whose role the document
// sets, process a block and save again. Nothing may crash, hang or produce non-finite audio.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static TavlinAudioProcessor processor;
    static bool prepared = false;
    if (! prepared)
    {
        processor.prepareToPlay (48000.0, 256);
        prepared = true;
    }

    processor.setStateInformation (data, (int) size);

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 256; ++i)
        block.setSample (0, i, (float) (i % 7) * 0.1f);
    block.copyFrom (1, 0, block, 0, 0, 256);

    processor.applyUsedLatencyRequest = true;
    processor.processBlock (block, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            if (! std::isfinite (block.getSample (ch, i)))
                __builtin_trap();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return 0;
}
