#pragma once

#include "PluginCatalogue.h"
#include "StandaloneGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** Beside the post window: the plug-ins one can add (searchable), the chain in order with its
    commands, the input and the setup commands, and a line for what went wrong. */
class ChainPanel : public juce::Component
{
public:
    static constexpr int preferredWidth = 380;

    ChainPanel (StandaloneGraph& graph, PluginCatalogue& catalogue);
    ~ChainPanel() override;

    /** The window's commands that the panel offers buttons for. */
    std::function<void()> onOpenSetup, onSaveSetup, onAudioSettings;

    /** Shows a message in the panel's message line (errors in red). */
    void showMessage (const juce::String& text, bool isError);

    juce::String getMessage() const { return message.getText(); }

    /** After the chain changed from outside (a setup was loaded). */
    void chainChanged();

    /** Closes every plug-in window (before the chain is replaced). */
    void closeEditors();

    /** Opens the chosen plug-in's own editor, or the parameter editor when it has none or
        `generic`; closes the plug-in's window instead when one is open. */
    void openEditor (int index, bool generic);

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    class AvailableModel;
    class ChainModel;
    class EditorWindow;

    void refreshAvailable();
    void addSelected();
    void runCommand (const std::function<void()>& command);
    void inputChosen();

    StandaloneGraph& graph;
    PluginCatalogue& catalogue;
    std::vector<juce::PluginDescription> available;

    juce::Label availableTitle { {}, "Plug-ins" }, chainTitle { {}, "Chain" }, inputTitle { {}, "Input" };
    juce::TextEditor search;
    juce::ListBox availableList, chainList;
    std::unique_ptr<AvailableModel> availableModel;
    std::unique_ptr<ChainModel> chainModel;
    juce::TextButton addButton { "Add" }, rescanButton { "Rescan" };
    juce::TextButton removeButton { "Remove" }, upButton { "Up" }, downButton { "Down" }, bypassButton { "Bypass" };
    juce::TextButton editorButton { "Editor" }, parametersButton { "Parameters" };
    juce::ComboBox inputChoice;
    juce::TextButton fileButton { "File..." };
    juce::TextButton openButton { "Open setup..." }, saveButton { "Save setup..." }, audioButton { "Audio settings..." };
    juce::Label message;
    std::unique_ptr<juce::FileChooser> chooser;
    std::map<juce::AudioPluginInstance*, std::unique_ptr<EditorWindow>> editors;
};
