#pragma once

#include <juce_core/juce_core.h>

/** Keeps the post instance reading the pre instance's newest frames.

    When the post reads, the group's FIFO normally holds the frames of the host block being
    processed (the pre ran first) or of the previous one (the pre runs later). More than that
    means the post was not processed for a while (a skipped block, a host bypass or a
    deactivation that does not call it) while the pre went on: those oldest frames are stale,
    and reading them would leave the bypassed signal late by as long as the gap lasted.

    A host block may bring up to `slack` frames more than the post's next read (a host that
    splits the post's block but not the pre's); beyond that the gap is dropped at once. A
    smaller excess is dropped when the previous read also left frames behind, so a single
    skipped block costs at most two blocks.

    Audio thread only, except setSlack (before audio runs). */
class StaleFrameGuard
{
public:
    /** The largest host block, in frames. */
    void setSlack (int frames) noexcept { slack = juce::jmax (0, frames); }

    /** Oldest frames to drop from `ready` before a read of `expected` frames, where `expected`
        counts the frames still to come in this host block, this read included. */
    int framesToDrop (int ready, int expected) const noexcept
    {
        const auto excess = ready - expected;
        if (excess <= 0)
            return 0;

        return excess > slack || leftBehind ? excess : 0;
    }

    /** After a read: `leftover` frames remain, of which `stillExpected` belong to later reads
        of the same host block. */
    void afterRead (int leftover, int stillExpected) noexcept { leftBehind = leftover > stillExpected; }

private:
    int slack = 0;
    bool leftBehind = false;

    JUCE_LEAK_DETECTOR (StaleFrameGuard)
};
