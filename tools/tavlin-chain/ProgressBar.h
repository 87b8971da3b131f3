#pragma once

#include <juce_core/juce_core.h>

/** A progress bar on stderr, shown only when stderr is a terminal and the run lasts longer
    than a second. */
class ProgressBar
{
public:
    explicit ProgressBar (bool wanted);
    ~ProgressBar();

    void update (double fraction, const char* phase);
    void finish();

private:
    bool enabled;
    bool shown = false;
    juce::uint32 startMs;
    juce::uint32 lastDrawMs = 0;
};
