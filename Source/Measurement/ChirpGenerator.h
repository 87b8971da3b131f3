#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Linear sine sweep from f0 to f1 over lengthSamples, then from f0 again. */
class ChirpGenerator
{
public:
    ChirpGenerator (float sampleRate, int lengthSamples, float f0, float f1);
    virtual ~ChirpGenerator();

    void resetSamplingRate (float sampleRate, int lengthSamples);

    /** Resizes out to n when its size differs (that allocates), then fills it. */
    void gen (std::vector<float>& out, int n);

private:
    float sampleRate;
    int length;
    float f0, f1;
    int count = 0;
    float k;   // sweep rate, Hz per second

    JUCE_LEAK_DETECTOR (ChirpGenerator)
};
