#pragma once

#include "StandaloneGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A hosted plug-in's parameters as a list one can filter by name and type values into, in the
    parameter's own unit (or an item's label). Values go to every instance of the plug-in.
    Used when the plug-in has no editor of its own, or on request. */
class ParameterEditor : public juce::Component, private juce::Timer
{
public:
    ParameterEditor (StandaloneGraph& graph, int index);
    ~ParameterEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    struct Row;

    void timerCallback() override;
    void refilter();
    void apply (Row& row);

    std::vector<juce::AudioPluginInstance*> instances;
    juce::String identifier;
    juce::TextEditor filter;
    juce::Label message;
    juce::Viewport viewport;
    juce::Component list;
    std::vector<std::unique_ptr<Row>> rows;
};
