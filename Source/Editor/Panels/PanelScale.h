#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window's interface scale (percent / 100) for a component inside the plug-in window; 1
    for a component laid out on its own (tests, snapshots). Message thread. */
float panelScale (const juce::Component& component);
