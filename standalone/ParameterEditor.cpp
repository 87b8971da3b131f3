/*
 * Lists a chain stage's parameters as rows of name, typed value and unit, with a filter box and an
 * error line. Rows come from the first instance's parameters, and a value entered with Return is
 * applied through applySettings to every instance of the stage, so a mono plug-in run per channel
 * gets the same setting on each. A 200 ms timer copies current values into every row not being
 * edited, and the filter re-lays the visible rows.
 */
#include "ParameterEditor.h"

#include "ChainError.h"

namespace
{
constexpr int rowHeight = 28;
}

// parameter points into the first instance; name is what apply hands to applySettings as the
// setting's name.
struct ParameterEditor::Row
{
    juce::AudioProcessorParameter* parameter = nullptr;
    juce::String name;
    juce::Label label;
    juce::TextEditor value;
    juce::Label unit;
};

ParameterEditor::ParameterEditor (StandaloneGraph& graph, int index)
    : instances (graph.getInstances (index)), identifier (graph.getChain().at ((size_t) index).identifier)
{
    filter.setTextToShowWhenEmpty ("Filter parameters by name", juce::Colours::grey);
    filter.setTitle ("Filter parameters");
    filter.onTextChange = [this] { refilter(); };
    addAndMakeVisible (filter);

    message.setColour (juce::Label::textColourId, juce::Colour (0xffff6b6b));
    addAndMakeVisible (message);

    for (auto* parameter : instances.front()->getParameters())
    {
        auto row = std::make_unique<Row>();
        row->parameter = parameter;
        row->name = parameter->getName (128);
        row->label.setText (row->name, juce::dontSendNotification);
        row->label.setJustificationType (juce::Justification::centredRight);
        row->value.setTitle (row->name);
        row->value.setSelectAllWhenFocused (true);
        row->value.onReturnKey = [this, r = row.get()] { apply (*r); };
        // Leaving a field without Return drops the typed text for the current value.
        row->value.onFocusLost = [this, r = row.get()] { r->value.setText (r->parameter->getCurrentValueAsText(), false); };
        row->unit.setText (parameter->getLabel(), juce::dontSendNotification);
        for (auto* c : std::initializer_list<juce::Component*> { &row->label, &row->value, &row->unit })
            list.addAndMakeVisible (c);
        rows.push_back (std::move (row));
    }

    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    // Fills the values before the first tick.
    timerCallback();
    refilter();
    // Height fits the rows, between 160 and 560: 3 rows give 154, raised to 160; 30 rows give 910,
    // held at 560.
    setSize (460, juce::jlimit (160, 560, 70 + rowHeight * (int) rows.size()));
    startTimer (200);
}

ParameterEditor::~ParameterEditor()
{
    stopTimer();
}

void ParameterEditor::apply (Row& row)
{
    // The same reading of names and values as tavlin-chain's --set.
    try
    {
        for (auto* instance : instances)
            applySettings (*instance, PluginSpec { identifier, { { row.name, row.value.getText() } } });
        message.setText ({}, juce::dontSendNotification);
    }
    catch (const ChainError& e)
    {
        message.setText (e.what(), juce::dontSendNotification);
    }
    // In every case the field then shows the parameter's own text for its value.
    row.value.setText (row.parameter->getCurrentValueAsText(), false);
}

void ParameterEditor::timerCallback()
{
    for (auto& row : rows)
        if (! row->value.hasKeyboardFocus (true))
            row->value.setText (row->parameter->getCurrentValueAsText(), false);
}

void ParameterEditor::refilter()
{
    // Spaces count: " 1" finds the first band's parameters and not the tenth's.
    const auto text = filter.getText();
    int y = 0;
    for (auto& row : rows)
    {
        // The untrimmed text is matched; blank text shows every row.
        const auto shown = text.trim().isEmpty() || row->name.containsIgnoreCase (text);
        for (auto* c : std::initializer_list<juce::Component*> { &row->label, &row->value, &row->unit })
            c->setVisible (shown);
        if (! shown)
            continue;
        row->label.setBounds (0, y + 2, 200, rowHeight - 4);
        row->value.setBounds (206, y + 2, 150, rowHeight - 4);
        row->unit.setBounds (360, y + 2, 80, rowHeight - 4);
        y += rowHeight;
    }
    // Hidden rows take no space; the height stays at least 1 pixel even when nothing matches.
    list.setSize (440, juce::jmax (y, 1));
}

void ParameterEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff24262b));
}

void ParameterEditor::resized()
{
    auto area = getLocalBounds().reduced (8);
    filter.setBounds (area.removeFromTop (26));
    message.setBounds (area.removeFromBottom (24));
    area.removeFromTop (6);
    viewport.setBounds (area);
}
