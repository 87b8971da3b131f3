/*
 * Turns the enclosing plug-in window's scale percent into a factor, so 150 gives 1.5, and gives 1
 * when there is no window.
 */
#include "PanelScale.h"

#include "Editor/PluginEditor.h"

float panelScale (const juce::Component& component)
{
    if (auto* editor = component.findParentComponentOfClass<TavlinAudioProcessorEditor>())
        return (float) editor->getScalePercent() / 100.0f;

    return 1.0f;
}
