#include "HostWindow.h"

HostWindow::HostWindow (std::unique_ptr<juce::AudioProcessorEditor> e, juce::Point<int> topLeft) : editor (std::move (e))
{
    setOpaque (true);
    addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    setBounds (editor->getLocalBounds() + topLeft);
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
    if (resized)
        setSize (editor->getWidth(), editor->getHeight());
}
