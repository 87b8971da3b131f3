/*
 * Implements RealtimeDebugLog on one namespace-scope ring of text slots. Any number of writers
 * claim a position by compare-and-swap on writePos, format their line into that slot and then
 * publish it through the slot's sequence. One reader walks readPos, copies each published line out
 * and hands the slot back before calling the consumer.
 */
#include "RealtimeDebugLog.h"

#include <cstring>

namespace
{
/** Bounded multi-writer queue of fixed text slots (Vyukov's sequence scheme). A slot's stored
    sequence is kept relative to its index, so the all-zero static state is the empty queue
    and nothing has to run before the first post. */
class LineRing
{
public:
    static constexpr size_t capacity = 256;

    bool push (const char* text, const int* value) noexcept
    {
        auto pos = writePos.load (std::memory_order_relaxed);
        Slot* slot = nullptr;

        for (;;)
        {
            slot = &slots[pos & mask];
            // A stored sequence of 0 at index i reads as i, which is the first position a writer
            // may claim there.
            const auto seq = slot->sequence.load (std::memory_order_acquire) + (pos & mask);
            // Zero means the slot is free for this position. Negative means it still holds an
            // unread line from one lap earlier, so the ring is full. Positive means another writer
            // took this position first.
            const auto diff = (std::ptrdiff_t) seq - (std::ptrdiff_t) pos;

            if (diff == 0)
            {
                if (writePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                    break;
            }
            else if (diff < 0)
            {
                // The ring is full, so the line is dropped rather than waiting for the reader.
                return false;
            }
            else
            {
                // Another writer advanced writePos, so reload it and try the newer position.
                pos = writePos.load (std::memory_order_relaxed);
            }
        }

        format (slot->text, text, value);
        // The stored value reads back as pos + 1, which is what popAll waits for. Example: pos 300
        // sits at index 44 and stores 257; the reader adds 44 and gets 301.
        slot->sequence.store (pos + 1 - (pos & mask), std::memory_order_release);
        return true;
    }

    template <typename Consumer>
    int popAll (Consumer&& consumer)
    {
        int count = 0;

        for (;;)
        {
            const auto pos = readPos.load (std::memory_order_relaxed);
            auto& slot = slots[pos & mask];
            const auto seq = slot.sequence.load (std::memory_order_acquire) + (pos & mask);

            // Anything else means the slot is not yet written or is still being formatted, so
            // reading stops there.
            if (seq != pos + 1)
                return count;

            char line[sizeof (Slot::text)];
            // The line is copied out before the slot is released, so a writer may refill the slot
            // while the consumer runs.
            std::memcpy (line, slot.text, sizeof (line));
            // This hands the slot to the writer one lap later, at pos + capacity. For pos 300 it
            // stores 512, which reads as 556.
            slot.sequence.store (pos + capacity - (pos & mask), std::memory_order_release);
            // A relaxed store is enough only because there is a single reader.
            readPos.store (pos + 1, std::memory_order_relaxed);

            consumer (line);
            ++count;
        }
    }

private:
    static constexpr size_t mask = capacity - 1;

    struct Slot
    {
        std::atomic<size_t> sequence { 0 };
        // One extra byte holds the terminator after maxLineLength characters.
        char text[RealtimeDebugLog::maxLineLength + 1] {};
    };

    static void format (char* dest, const char* text, const int* value) noexcept
    {
        int length = 0;

        // Text longer than maxLineLength is cut. When the text fills the line, the value's digits
        // are dropped.
        while (text[length] != 0 && length < RealtimeDebugLog::maxLineLength)
        {
            dest[length] = text[length];
            ++length;
        }

        if (value != nullptr)
        {
            char digits[12];
            int numDigits = 0;
            const auto negative = *value < 0;
            // The value is negated in long long, so INT_MIN does not overflow. Its 10 digits fit
            // in the array.
            auto magnitude = negative ? -(long long) *value : (long long) *value;

            do
            {
                // Digits are collected least significant first and written out in reverse below.
                // Zero still yields the single digit "0".
                digits[numDigits++] = (char) ('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude > 0);

            if (negative && length < RealtimeDebugLog::maxLineLength)
                dest[length++] = '-';

            while (numDigits > 0 && length < RealtimeDebugLog::maxLineLength)
                dest[length++] = digits[--numDigits];
        }

        dest[length] = 0;
    }

    Slot slots[capacity];
    std::atomic<size_t> writePos { 0 };
    std::atomic<size_t> readPos { 0 };
};

// The index mask pos & mask only works when capacity is a power of two.
static_assert ((LineRing::capacity & (LineRing::capacity - 1)) == 0);

// Namespace scope, so it exists before any audio callback and never needs a guarded first use.
LineRing lineRing;
} // namespace

bool RealtimeDebugLog::post (const char* text) noexcept
{
    return lineRing.push (text, nullptr);
}

bool RealtimeDebugLog::post (const char* text, int value) noexcept
{
    return lineRing.push (text, &value);
}

int RealtimeDebugLog::printWaitingLines()
{
    // Like the framework's DBG, the lines are printed by debug builds only; release builds
    // still empty the ring.
    return lineRing.popAll ([] (const char* line) {
       #if JUCE_DEBUG
        juce::Logger::outputDebugString (juce::String::fromUTF8 (line));
       #else
        juce::ignoreUnused (line);
       #endif
    });
}

int RealtimeDebugLog::drain (const std::function<void (const char*)>& consumer)
{
    return lineRing.popAll (consumer);
}
