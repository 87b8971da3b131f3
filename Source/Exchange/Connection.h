#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <vector>

class TavlinAudioProcessor;
class VandrelParameterForSerialization;

/** Pairs a pre and a post instance of the same group inside one host process.

    Each instance claims its role's slot of its group in a process-wide table with a random id;
    once the opposite slot holds an id too, the instances are connected. The clock runs every
    500 ms on the message thread. */
class Connection : private juce::Timer
{
public:
    enum State : int
    {
        idle = 0,
        waiting = 1,
        connected = 2
    };

    static constexpr int numGroups = 8;
    static constexpr int clockIntervalMs = 500;

    /** Slot tables, by group: the id of the instance holding the pre (before) or post (after)
        slot, 0 when free. */
    static std::atomic<uint64_t> before[numGroups];
    static std::atomic<uint64_t> after[numGroups];

    explicit Connection (TavlinAudioProcessor& owner);

    /** Stops the clock and frees the held slot; listeners are not told. */
    ~Connection() override;

    /** One pairing step. Runs on the clock, and at once when the instance is created, restored
        or given another group or role, so that a render that outruns the clock finds the pair
        already made. Any thread but the audio thread; steps never overlap. Listeners are told
        on the calling thread. */
    void onClock();

    /** Not the audio thread. The listener is called back at once with the current state. */
    void addListener (class ConnectionStatusListener* listener);
    void removeListener (ConnectionStatusListener* listener);
    void notifyConnectionStatus();

    /** Any thread. */
    State getState() const noexcept { return state.load(); }

    /** Any thread. The group of the slot this instance holds in its own role, or -1.
        Only the holder of a slot may touch its group's FIFO and signal words: a duplicated
        track holds extra instances of the same role and group that must stay out. */
    int getHeldGroup() const noexcept;

    /** Audio thread: brackets one block's use of the exchange area. Between enter and leave
        the held group cannot be released, so a successor of the slot never shares its FIFO
        with this instance. enterExchange returns the held group if the slot is held in the
        role the block runs in, or -1: while the role changes, the slot of the old role is still
        held until the next step, and a block of the new role must not use it. */
    int enterExchange (bool asPre) noexcept;
    void leaveExchange() noexcept;
    uint64_t getInstanceId() const noexcept { return instanceId; }

    static juce::String getStateString (State state);

private:
    void timerCallback() override;
    void release();

    // Written in steps; read by the window and by tools on other threads.
    std::atomic<State> state { idle };
    VandrelParameterForSerialization& parameters;
    juce::Random random;
    uint64_t instanceId = 0;
    int lastGroup = -1;
    int lastRole = -1;
    int claimedGroup = -1;
    int claimedRole = -1;
    // The held slot for the audio thread: group * 2 + 1 for a pre slot, group * 2 for a post
    // slot, -1 for none. One word, so the group is never read with the other role.
    std::atomic<int> heldSlot { -1 };
    std::atomic<bool> exchangeInUse { false };
    std::vector<ConnectionStatusListener*> listeners;

    // Hosts restore state on their own thread while the framework's clock runs on its message
    // thread: steps and listener changes take turns. Recursive, so a listener may unregister
    // from its callback. Never taken on the audio thread.
    juce::CriticalSection stepLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Connection)
};

/** Observer of the pairing state. */
class ConnectionStatusListener
{
public:
    virtual ~ConnectionStatusListener() = default;
    virtual void onConnectionStatusChanged (Connection::State state) = 0;
};
