#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

/** What both scenario files need of the window: places of shared controls, in unscaled window
    units (the window's fixed layout grid), and a way to let the message loop run. */
namespace window_places
{
const juce::Point<float> outputSwitch { 90.0f, 351.0f };

// An LV2 window runs on the host's idle calls and takes longer to show a menu.
constexpr int menuOpeningMs = 1000;

inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace window_places
