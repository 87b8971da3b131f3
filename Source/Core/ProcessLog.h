#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The log file that every instance in the process writes to, held through a
    juce::SharedResourcePointer: the first instance opens it and makes it the framework's current
    logger, the last one removes and closes it. An instance that goes while others stay leaves
    the logger in place, and no instance deletes a logger that is current for the others. */
class ProcessLog
{
public:
    ProcessLog();
    ~ProcessLog();

    juce::FileLogger* get() const noexcept { return logger.get(); }

private:
    std::unique_ptr<juce::FileLogger> logger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessLog)
};
