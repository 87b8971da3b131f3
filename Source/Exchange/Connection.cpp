/*
 * Pairs a pre and a post instance through two process-wide tables of ids, one per role, indexed by
 * group. Each clock step, or a direct call, runs a small state machine under stepLock: idle claims
 * its own slot by compare-and-exchange, waiting becomes connected once the opposite slot is
 * filled, and a change of group or role releases the slot and starts again. The audio thread reads
 * heldSlot between enterExchange and leaveExchange. release waits for that bracket to end, so a
 * slot is never handed on mid-block.
 */
#include "Connection.h"

#include "Core/PluginProcessor.h"

#include <algorithm>
#include <thread>

// Shared by every instance in the process. Zero marks a free slot, so each id must be nonzero.
std::atomic<uint64_t> Connection::before[Connection::numGroups] {};
std::atomic<uint64_t> Connection::after[Connection::numGroups] {};

Connection::Connection (TavlinAudioProcessor& owner)
    : parameters (owner.parameters)
{
    // A random value of 0 would look like a free slot, so drawing is repeated until it is nonzero.
    while (instanceId == 0)
        instanceId = (uint64_t) random.nextInt64();

    startTimer (clockIntervalMs);
}

Connection::~Connection()
{
    stopTimer();
    const juce::ScopedLock lock (stepLock);
    release();
}

void Connection::timerCallback()
{
    onClock();
}

void Connection::onClock()
{
    const juce::ScopedLock lock (stepLock);

    // Another pass follows a claim or a release. One call can therefore go from idle through
    // waiting to connected, or from released to claiming the new group.
    for (bool again = true; again;)
    {
        again = false;

        // Clamping keeps any parameter value inside the eight tables.
        const auto group = juce::jlimit (0, numGroups - 1, parameters.group.load());
        const auto role = parameters.isPre ? 1 : 0;
        const auto changed = group != lastGroup || role != lastRole;

        auto& ownSlots = role == 1 ? before : after;
        auto& oppositeSlots = role == 1 ? after : before;

        if (state == idle)
        {
            uint64_t expected = 0;
            // The claim succeeds only if the slot is free. If another instance holds it, the state
            // stays idle and the claim is retried on the next step.
            if (ownSlots[group].compare_exchange_strong (expected, instanceId))
            {
                state = waiting;
                claimedGroup = group;
                claimedRole = role;
                // Example: group 3 as pre gives slot 7; the same group as post gives 6.
                heldSlot.store (group * 2 + role);
                again = true;
                notifyConnectionStatus();
            }
        }
        else if (state == waiting)
        {
            if (changed)
            {
                release();
                state = idle;
                again = true;
                notifyConnectionStatus();
            }
            else if (oppositeSlots[group].load() != 0)
            {
                state = connected;
                notifyConnectionStatus();
            }
        }
        else if (state == connected)
        {
            if (changed)
            {
                release();
                state = idle;
                again = true;
                notifyConnectionStatus();
            }
            else if (oppositeSlots[group].load() == 0)
            {
                state = waiting;
                notifyConnectionStatus();
            }
        }

        lastGroup = group;
        lastRole = role;
    }
}

int Connection::getHeldGroup() const noexcept
{
    const auto slot = heldSlot.load();
    return slot < 0 ? -1 : slot / 2;
}

int Connection::enterExchange (bool asPre) noexcept
{
    // The flag is set before heldSlot is read. release clears heldSlot before waiting on the flag,
    // so either this block sees -1 or release waits for leaveExchange.
    exchangeInUse.store (true);
    const auto slot = heldSlot.load();
    // Slot 7 with asPre gives group 3. Slot 7 without asPre, or slot -1, gives -1.
    return slot >= 0 && slot % 2 == (asPre ? 1 : 0) ? slot / 2 : -1;
}

void Connection::leaveExchange() noexcept
{
    exchangeInUse.store (false);
}

void Connection::release()
{
    // claimedRole is -1 while nothing is held, so releasing an idle instance only resets the
    // fields.
    if (claimedRole == 0 || claimedRole == 1)
    {
        // Stop the audio thread from using the group before the slot can go to another
        // instance; it finishes at most the block it is in.
        heldSlot.store (-1);
        while (exchangeInUse.load())
            std::this_thread::yield();

        auto& slots = claimedRole == 1 ? before : after;
        slots[claimedGroup].store (0);
    }

    claimedGroup = -1;
    claimedRole = -1;
}

void Connection::addListener (ConnectionStatusListener* listener)
{
    const juce::ScopedLock lock (stepLock);
    listeners.push_back (listener);
    // The call is made under the lock, so no step can change the state between the registration
    // and the first report.
    listener->onConnectionStatusChanged (state.load());
}

void Connection::removeListener (ConnectionStatusListener* listener)
{
    const juce::ScopedLock lock (stepLock);
    // Erase-remove drops every copy of the pointer; a pointer that is not registered leaves the
    // list as it was.
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void Connection::notifyConnectionStatus()
{
    const juce::ScopedLock lock (stepLock);

    // A listener may unregister itself from its callback: walk a copy.
    const auto toNotify = listeners;
    for (auto* listener : toNotify)
        listener->onConnectionStatusChanged (state.load());
}

juce::String Connection::getStateString (State state)
{
    switch (state)
    {
        case idle: return "Idle";
        case waiting: return "Wait for opposit instance";
        case connected: return "Connected";
        default: return {};
    }
}
