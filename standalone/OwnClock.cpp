#include "OwnClock.h"

OwnClock::OwnClock (StandaloneGraph& g) : juce::Thread ("Tavlin own clock"), graph (g) {}

OwnClock::~OwnClock()
{
    stop();
}

void OwnClock::start (double sampleRate, int blockSize)
{
    stop();
    graph.prepare (sampleRate, blockSize);
    output.setSize (StandaloneGraph::numChannels, blockSize);
    blocksRun = 0;
    startThread (juce::Thread::Priority::highest);
}

void OwnClock::stop()
{
    stopThread (2000);
}

void OwnClock::run()
{
    const auto blockMs = 1000.0 * graph.getBlockSize() / graph.getSampleRate();
    auto next = juce::Time::getMillisecondCounterHiRes();
    float* const* channels = output.getArrayOfWritePointers();

    while (! threadShouldExit())
    {
        graph.process (nullptr, 0, channels, output.getNumChannels(), output.getNumSamples());
        ++blocksRun;

        // Keeps to the rate on average; after a stall (a debugger, a loaded machine) it
        // starts again from now instead of racing to catch up.
        next += blockMs;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (next < now - 10.0 * blockMs)
            next = now;
        else if (next > now)
            wait ((int) std::floor (next - now));
    }
}
