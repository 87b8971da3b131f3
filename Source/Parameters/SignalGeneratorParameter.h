#pragma once

#include <juce_core/juce_core.h>

#include <type_traits>

/** Test signal types; the values are stored in the state document as "sgType". */
enum SignalType : int
{
    SignalOff = 1,
    SignalSine = 2,
    SignalImpulseTrain = 10,
    SignalWhiteNoise = 11,
    SignalTwoStepSine = 20,
    SignalWaveFile = 30
};

/** Settings of the test-signal generator. Byte-copyable on purpose: a post instance publishes
    it raw to its pre partner, so the file name is a fixed array and not a juce::String. */
struct SignalGeneratorParameter
{
    static constexpr int filenameCapacity = 1024;

    // What the generator panel and the FFT sizes of the frequency response offer. A restored
    // document is brought into these ranges: a damaged or hostile value must neither reach the
    // speakers nor stall the audio thread.
    static constexpr double minFrequency = 10.0, maxFrequency = 20000.0;
    static constexpr double minLevel = 0.0, maxLevel = 1.0;
    static constexpr double minRepeatIntervalSec = 256.0 / 384000.0, maxRepeatIntervalSec = 6.0;
    static constexpr double maxBurstPeriodUnits = 6.0;

    int sgType = SignalOff;
    double frequency = 1000.0;
    double level = 0.5;
    double burstOn1PeriodSec = 2.0;
    double burstOn2PeriodSec = 2.0;
    double burstOffPeriodSec = 2.0;
    double repeatIntervalSec = 6.0;
    char filename[filenameCapacity] = {};

    /** The file name as text, read up to its first zero byte. */
    juce::String getFilename() const;

    /** Stores the name's UTF-8 bytes and a terminating zero and clears the rest of the array.
        A name longer than 1023 bytes is cut at the last whole character that fits. */
    void setFilename (const juce::String& name);

    juce::XmlElement* serialize() const;
    void deserialize (const juce::XmlElement* element);
};

static_assert (std::is_trivially_copyable_v<SignalGeneratorParameter>);
