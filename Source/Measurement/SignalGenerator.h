#pragma once

#include "Parameters/SignalGeneratorParameter.h"
#include "WaveFileLoader.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

/** Test signals for a pre instance: silence, sine, impulse train, white noise, two-step sine
    burst or a wave file, repeating every repeatIntervalSec of the bound record, which is read
    live at every block.

    Wave files are read and rendered at the output rate on the measurement thread and played
    from memory; a new file starts with the first block after it is ready, and a file that
    cannot be read leaves the previous one (or silence) in place. */
class SignalGenerator
{
public:
    explicit SignalGenerator (SignalGeneratorParameter& parameter);
    virtual ~SignalGenerator();

    /** Message thread, audio stopped. A loaded file is rendered again when the rate changed. */
    void prepareToPlay (double sampleRate, int blockSize);

    /** Message thread. The rendered file is kept so that playback resumes after a prepare. */
    void releaseResources();

    /** Any thread. The counter reset is served at the start of the next block. */
    void setRepeatIntervalSec (double seconds, bool resetCounter);

    /** Message thread or tests, never the audio thread: a wave file is read on the calling
        thread (this allocates and blocks) and starts with the next block. Other types restart
        the phase at the next block. */
    void swtichSignalBlocking (SignalType type, const juce::String& filename);

    /** Audio thread, allocation-free: a wave file is handed to the background loader. */
    void swtichSignal (SignalType type, const char* filenameUtf8);

    /** Audio thread, allocation-free. Any block length; MIDI is ignored. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** True while a loaded file waits for the next processBlock. */
    bool isWaveFileWaiting() const noexcept { return loader.hasLoadedWaiting(); }

    /** Background load requests handled so far, successful or not. */
    int getFinishedWaveLoads() const noexcept { return loader.getFinishedRequests(); }

private:
    enum PhaseReset : int
    {
        resetCount = 1,
        resetAngle = 2
    };

    void servePendingChanges() noexcept;
    void advanceAngle (double increment) noexcept;
    void fillWaveFile (juce::AudioBuffer<float>& buffer, double repeatSamples) noexcept;

    SignalGeneratorParameter& parameter;
    juce::Random random;
    int count = 0;
    double angle = 0.0;
    double sampleRate = 44100.0;
    int blockSize = 512;

    std::atomic<int> phaseResets { 0 };

    juce::AudioFormatManager formatManager;
    WaveFileLoader loader;
    RenderedWave* wave = nullptr;   // owned by the audio thread while it plays

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalGenerator)
};
