#include "ExchangeQueue.h"

ExchangeQueue::ExchangeQueue (int initialCapacity, int numChannelsToUse)
    : numChannels (numChannelsToUse)
{
    queues.push_back (std::make_unique<LockFreeQueue<float>> ((size_t) initialCapacity, (size_t) numChannels));
    current.store (queues.back().get());
}

void ExchangeQueue::fitBlock (int frames)
{
    // Two blocks and the one frame a full queue keeps free: the post may read after the pre
    // has written the next block (a host that runs them in the other order, or a skipped read).
    const auto needed = 2 * (size_t) juce::jmax (0, frames) + 1;

    const std::lock_guard<std::mutex> lock (growing);
    if ((size_t) queues.back()->getCapacity() >= needed)
        return;

    queues.push_back (std::make_unique<LockFreeQueue<float>> (needed, (size_t) numChannels));
    current.store (queues.back().get(), std::memory_order_release);
}
