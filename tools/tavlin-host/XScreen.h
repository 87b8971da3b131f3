#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The X display as a user meets it: real pointer events through xdotool, and pictures of
    what the screen shows. Message thread only. */
namespace XScreen
{
/** Call first in main: Xlib for several threads, and X errors logged instead of fatal (as a
    JUCE application would have it; a plain main() gets neither). */
void prepare();

/** Moves the pointer to (x, y) in screen pixels and presses and releases `button`
    (1 left, 3 right), with the keyboard focus on the top-level window there (or the innermost
    window, for a text field that is to receive keys). Throws std::runtime_error when xdotool
    fails. */
void click (juce::Point<int> at, int button = 1, bool focusInnermost = false);

/** Types text, then presses a key (xdotool key names, e.g. "Return"), into the window that
    has the keyboard focus (see click). Throws std::runtime_error when xdotool fails. */
void type (const juce::String& text, const juce::String& finalKey);

/** What the screen shows inside `area`, read back from the X server. */
juce::Image grab (juce::Rectangle<int> area);

/** An X window on screen: its id and where it shows, in screen pixels. */
struct NestedWindow
{
    unsigned long id = 0;
    juce::Rectangle<int> bounds;
};

/** The viewable windows nested at any depth inside the top-level window of `component`: the
    embedded plug-in view and its children, such as the windows OpenGL contexts draw into. */
std::vector<NestedWindow> nestedWindows (const juce::Component& component);

/** What one window holds, read back from the window itself rather than from the screen. */
juce::Image grab (const NestedWindow& window);

/** Does to the top-level window of `component` what a window manager does when the user
    minimises it (unmaps it and marks it iconic), or restores it. This display has no window
    manager that would answer the framework's own request. */
void setMinimised (const juce::Component& component, bool minimised);

/** Writes a PNG; throws std::runtime_error when it cannot. */
void save (const juce::Image&, const juce::File&);
} // namespace XScreen
