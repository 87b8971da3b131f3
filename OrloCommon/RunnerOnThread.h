#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** A named thread that runs a task given by its owner.
    The owner assigns task, calls startThread(), and before destruction calls
    signalThreadShouldExit() then stopThread (-1). The task loops until threadShouldExit(). */
class RunnerOnThread : public juce::Thread
{
public:
    explicit RunnerOnThread (const juce::String& threadName);
    ~RunnerOnThread() override;

    void run() override;

    std::function<void (RunnerOnThread&)> task;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RunnerOnThread)
};
