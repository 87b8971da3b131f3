#include "HostWindow.h"

HostWindow::HostWindow (std::unique_ptr<juce::AudioProcessorEditor> e, juce::Point<int> topLeft, int least)
    : editor (std::move (e)), leastWidth (least)
{
    setOpaque (true);
    addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    setTopLeftPosition (topLeft);
    componentMovedOrResized (*editor, false, true);
    addToDesktop (0);
    setVisible (true);
}

HostWindow::~HostWindow()
{
    editor->removeComponentListener (this);
    // The plug-in's window goes before the host window that holds it.
    editor.reset();
}

juce::Point<int> HostWindow::toScreen (juce::Point<float> local) const
{
    return getScreenPosition() + local.roundToInt();
}

void HostWindow::componentMovedOrResized (juce::Component&, bool, bool resized)
{
    if (! resized)
        return;

    // The editor is handed the wider room itself, as a host's embedding does; the call
    // comes back here once with the width already right.
    if (editor->getWidth() < leastWidth)
        editor->setSize (leastWidth, editor->getHeight());
    else
        setSize (editor->getWidth(), editor->getHeight());
}

void HostWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}
