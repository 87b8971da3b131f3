#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** Mix-in for controls that report the mouse entering (true) and leaving (false),
    so the editor can show spot help for the control under the mouse. */
class MouseEnterExitCallback
{
public:
    MouseEnterExitCallback() = default;
    virtual ~MouseEnterExitCallback() = default;

    std::function<void (bool entered)> onMouseEnterExit;

protected:
    void notifyMouseEnterExit (bool entered)
    {
        if (onMouseEnterExit)
            onMouseEnterExit (entered);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseEnterExitCallback)
};
