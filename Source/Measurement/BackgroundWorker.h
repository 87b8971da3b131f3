#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** The one background thread that serves the measurement classes of all instances in the
    process: wave-file loading, dump writing and printing the audio thread's debug lines.
    Hold it through BackgroundWorker::Pointer; it starts with the first holder and stops
    with the last. The audio thread never wakes it: clients poll atomic flags on their slice. */
class BackgroundWorker : public juce::TimeSliceThread
{
public:
    using Pointer = juce::SharedResourcePointer<BackgroundWorker>;

    BackgroundWorker();
    ~BackgroundWorker() override;

private:
    struct DebugLinePrinter : public juce::TimeSliceClient
    {
        int useTimeSlice() override;
    };

    DebugLinePrinter debugLinePrinter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundWorker)
};
