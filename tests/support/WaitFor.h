#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tavlin::test
{
/** Polls until the condition holds; false after ten seconds. For work handed to a background
    thread, where the test has nothing else to wait on. */
inline bool waitFor (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}
} // namespace tavlin::test
