#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <functional>

/** Debug lines from the audio thread. post() copies the text into a fixed, process-wide ring
    without allocating, locking or touching a stream; the measurement thread prints the lines
    later through juce::Logger::outputDebugString (in debug builds, like DBG). When the ring is
    full the line is dropped. */
class RealtimeDebugLog
{
public:
    static constexpr int maxLineLength = 119;

    /** Any thread, any number of writers. Returns false when the line was dropped. */
    static bool post (const char* text) noexcept;

    /** Any thread: the text followed by the decimal value, e.g. "Sampling Interval: 23". */
    static bool post (const char* text, int value) noexcept;

    /** Single reader (the measurement thread): prints every waiting line (debug builds only),
        returns how many. */
    static int printWaitingLines();

    /** Single reader: hands every waiting line to the callback instead of printing it. */
    static int drain (const std::function<void (const char*)>& consumer);

private:
    RealtimeDebugLog() = delete;
    JUCE_LEAK_DETECTOR (RealtimeDebugLog)
};
