/*
 * Builds the side panel that lets a user pick installed plug-ins, arrange them into the graph's
 * chain and open their editors. The available list holds the catalogue's search results, and the
 * chain list reads the graph's chain each time it counts or paints. Every change to the graph goes
 * through runCommand, which turns a thrown error into a red line in the message label and then
 * refreshes the chain list and input choice through chainChanged. Plug-in windows live in editors,
 * keyed by instance, at most one per instance; asking again for the same instance closes its
 * window instead.
 */
#include "ChainPanel.h"

#include "ChainError.h"
#include "ParameterEditor.h"

#include <juce_audio_utils/juce_audio_utils.h>

// Shows the catalogue's search results; painting and tooltips ignore rows outside available.
class ChainPanel::AvailableModel : public juce::ListBoxModel
{
public:
    explicit AvailableModel (ChainPanel& p) : panel (p) {}

    int getNumRows() override { return (int) panel.available.size(); }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (row < 0 || row >= getNumRows())
            return;
        const auto& d = panel.available[(size_t) row];
        if (selected)
            g.fillAll (juce::Colour (0xff3a5f8a));
        g.setColour (juce::Colours::white);
        g.setFont ((float) height * 0.5f);
        // The right 110 pixels are kept for format and maker, drawn right-aligned in a 100-pixel
        // box that ends 4 pixels from the edge.
        g.drawText (d.name, 6, 0, width - 110, height, juce::Justification::centredLeft, true);
        g.setColour (juce::Colours::lightgrey);
        g.setFont ((float) height * 0.42f);
        g.drawText (d.pluginFormatName + "  " + d.manufacturerName, width - 104, 0, 100, height, juce::Justification::centredRight, true);
    }

    juce::String getTooltipForRow (int row) override
    {
        // The tooltip shows the identifier that addSelected hands to the graph.
        return row >= 0 && row < getNumRows() ? panel.available[(size_t) row].fileOrIdentifier : juce::String();
    }

    // Double-click and Return both add the selected plug-in, as the Add button does.
    void listBoxItemDoubleClicked (int, const juce::MouseEvent&) override { panel.addSelected(); }
    void returnKeyPressed (int) override { panel.addSelected(); }

private:
    ChainPanel& panel;
};

// Mirrors the graph's chain; rows are numbered from 1 and bypassed stages are drawn grey.
class ChainPanel::ChainModel : public juce::ListBoxModel
{
public:
    explicit ChainModel (ChainPanel& p) : panel (p) {}

    int getNumRows() override { return (int) panel.graph.getChain().size(); }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        const auto chain = panel.graph.getChain();
        if (row < 0 || row >= (int) chain.size())
            return;
        if (selected)
            g.fillAll (juce::Colour (0xff3a5f8a));
        g.setColour (chain[(size_t) row].bypassed ? juce::Colours::grey : juce::Colours::white);
        g.setFont ((float) height * 0.5f);
        g.drawText (juce::String (row + 1) + ". " + chain[(size_t) row].name + (chain[(size_t) row].bypassed ? "  (bypassed)" : ""), 6, 0,
                    width - 12, height, juce::Justification::centredLeft, true);
    }

    juce::String getTooltipForRow (int row) override
    {
        const auto chain = panel.graph.getChain();
        return row >= 0 && row < (int) chain.size() ? chain[(size_t) row].identifier : juce::String();
    }

    // Double-click asks for the plug-in's own editor; openEditor falls back to the parameter
    // editor when it has none.
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override { panel.openEditor (row, false); }

private:
    ChainPanel& panel;
};

/** A plug-in's editor in a window of its own; closing it deletes the editor. */
class ChainPanel::EditorWindow : public juce::DocumentWindow
{
public:
    // Takes ownership of editor as its content; closed runs once the close button has been
    // handled.
    EditorWindow (const juce::Component& owner, const juce::String& title, juce::Component* editor, bool resizable,
                  std::function<void()> closed)
        : juce::DocumentWindow (title, juce::Colours::darkgrey, juce::DocumentWindow::closeButton), onClosed (std::move (closed))
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setResizable (resizable, false);
        // Beside the main window rather than over the post window's displays, on the screen.
        const auto main = owner.getScreenBounds();
        // Prefers 10 pixels right of the main window; if that runs off the display, 10 pixels left
        // of it, and failing that flush with the display's right edge. With the main window ending
        // at 1800 on a display ending at 1920, a 460-wide window cannot start at 1810 and goes
        // left.
        auto x = main.getRight() + 10;
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (main))
        {
            const auto screen = display->userArea;
            if (x + getWidth() > screen.getRight())
                x = main.getX() - 10 - getWidth() >= screen.getX() ? main.getX() - 10 - getWidth() : screen.getRight() - getWidth();
        }
        setTopLeftPosition (x, main.getY());
        setVisible (true);
    }

    void closeButtonPressed() override
    {
        // Deletes this window: nothing may follow.
        juce::MessageManager::callAsync ([f = onClosed] { f(); });
    }

private:
    std::function<void()> onClosed;
};

// Wires every button to a graph command; the models point back at the panel and read its state
// whenever the lists ask.
ChainPanel::ChainPanel (StandaloneGraph& g, PluginCatalogue& c)
    : graph (g), catalogue (c), availableModel (std::make_unique<AvailableModel> (*this)),
      chainModel (std::make_unique<ChainModel> (*this))
{
    for (auto* title : { &availableTitle, &chainTitle, &inputTitle })
    {
        title->setFont (juce::Font (15.0f, juce::Font::bold));
        addAndMakeVisible (*title);
    }

    search.setTextToShowWhenEmpty ("Search by name, maker, format or URI", juce::Colours::grey);
    search.onTextChange = [this] { refreshAvailable(); };
    // Return adds only when the choice is clear: a single result or a row already selected.
    search.onReturnKey = [this] {
        if (available.size() == 1 || availableList.getSelectedRow() >= 0)
            addSelected();
    };
    search.setTitle ("Search plug-ins");
    addAndMakeVisible (search);

    availableList.setModel (availableModel.get());
    availableList.setRowHeight (24);
    availableList.setTitle ("Installed plug-ins");
    addAndMakeVisible (availableList);
    chainList.setModel (chainModel.get());
    chainList.setRowHeight (26);
    chainList.setTitle ("Chain");
    addAndMakeVisible (chainList);

    addButton.onClick = [this] { addSelected(); };
    // A rescan replaces the catalogue's contents, so the search is run again; skipped plug-ins are
    // reported in red.
    rescanButton.onClick = [this] {
        catalogue.rescan();
        refreshAvailable();
        const auto skipped = catalogue.getSkipped();
        showMessage (skipped.isEmpty() ? juce::String ("Scanned.") : "Scanned; skipped: " + skipped.joinIntoString (", "), ! skipped.isEmpty());
    };

    const auto selected = [this] { return chainList.getSelectedRow(); };
    removeButton.onClick = [this, selected] {
        const auto row = selected();
        // Windows of the row's instances are closed before the graph removes them, so no editor
        // outlives its plug-in.
        for (auto* instance : graph.getInstances (row))
            editors.erase (instance);
        runCommand ([this, row] { graph.remove (row); });
    };
    upButton.onClick = [this, selected] {
        const auto row = selected();
        runCommand ([this, row] { graph.move (row, row - 1); });
        // The selection follows the moved stage to its new row.
        chainList.selectRow (row - 1);
    };
    downButton.onClick = [this, selected] {
        const auto row = selected();
        runCommand ([this, row] { graph.move (row, row + 1); });
        chainList.selectRow (row + 1);
    };
    bypassButton.onClick = [this, selected] {
        const auto row = selected();
        // Flips the stage's current bypass state.
        runCommand ([this, row] { graph.setBypassed (row, ! graph.getChain().at ((size_t) row).bypassed); });
    };
    editorButton.onClick = [this, selected] { openEditor (selected(), false); };
    parametersButton.onClick = [this, selected] { openEditor (selected(), true); };

    inputChoice.addItem ("Device input", 1);
    inputChoice.addItem ("Generator (pre)", 2);
    inputChoice.addItem ("Looped file", 3);
    // Item IDs are 1 device, 2 generator, 3 file; setting it without notification keeps
    // inputChosen from firing.
    inputChoice.setSelectedId (graph.getInput() == StandaloneGraph::Input::device ? 1 : graph.getInput() == StandaloneGraph::Input::file ? 3 : 2,
                               juce::dontSendNotification);
    inputChoice.onChange = [this] { inputChosen(); };
    fileButton.onClick = [this] {
        // The chooser is kept as a member because launchAsync returns at once and the dialog needs
        // it alive until its callback runs.
        chooser = std::make_unique<juce::FileChooser> ("Audio file to loop", juce::File(), "*.wav;*.aif;*.aiff;*.flac;*.ogg");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, [this] (const juce::FileChooser& fc) {
            // An empty file means the dialog was cancelled.
            if (fc.getResult() == juce::File())
                return;
            runCommand ([this, file = fc.getResult()] { graph.setInputFile (file); });
            // Shows the file input only if the graph really switched to it; otherwise the choice
            // keeps its current item.
            inputChoice.setSelectedId (graph.getInput() == StandaloneGraph::Input::file ? 3 : inputChoice.getSelectedId(), juce::dontSendNotification);
        });
    };

    openButton.onClick = [this] { if (onOpenSetup) onOpenSetup(); };
    saveButton.onClick = [this] { if (onSaveSetup) onSaveSetup(); };
    audioButton.onClick = [this] { if (onAudioSettings) onAudioSettings(); };

    for (auto* b : { &addButton, &rescanButton, &removeButton, &upButton, &downButton, &bypassButton, &editorButton, &parametersButton,
                     &fileButton, &openButton, &saveButton, &audioButton })
        addAndMakeVisible (*b);
    addAndMakeVisible (inputChoice);

    message.setJustificationType (juce::Justification::topLeft);
    message.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (message);

    // Fills the available list at once from the empty search.
    refreshAvailable();
}

ChainPanel::~ChainPanel()
{
    closeEditors();
}

// Destroying each EditorWindow destroys the editor it owns.
void ChainPanel::closeEditors()
{
    editors.clear();
}

void ChainPanel::showMessage (const juce::String& text, bool isError)
{
    // Red for errors, light green otherwise.
    message.setColour (juce::Label::textColourId, isError ? juce::Colour (0xffff6b6b) : juce::Colours::lightgreen);
    message.setText (text, juce::dontSendNotification);
}

void ChainPanel::chainChanged()
{
    // updateContent re-reads the row count from the graph; repaint also picks up rows whose bypass
    // state or name changed without the count changing.
    chainList.updateContent();
    chainList.repaint();
    inputChoice.setSelectedId (graph.getInput() == StandaloneGraph::Input::device ? 1 : graph.getInput() == StandaloneGraph::Input::file ? 3 : 2,
                               juce::dontSendNotification);
}

void ChainPanel::refreshAvailable()
{
    // The list is refilled from the catalogue on every change of the search text.
    available = catalogue.find (search.getText());
    availableList.updateContent();
    availableList.repaint();

    // A name typed whole picks that plug-in, as does a search that leaves one.
    for (size_t i = 0; i < available.size(); ++i)
        if (available[i].name.equalsIgnoreCase (search.getText().trim()))
            return availableList.selectRow ((int) i);
    // Otherwise a single result is selected, and with several and no exact name nothing is, which
    // keeps Return in the search box from adding a guess.
    if (available.size() == 1)
        availableList.selectRow (0);
    else
        availableList.deselectAllRows();
}

void ChainPanel::addSelected()
{
    const auto row = availableList.getSelectedRow();
    if (row < 0 || row >= (int) available.size())
    {
        showMessage ("Choose a plug-in in the list first.", true);
        return;
    }

    const auto description = available[(size_t) row];
    // A new plug-in goes after the selected chain row, or at the end when none is selected: with
    // three stages and row 0 selected, it lands at 1.
    const auto at = chainList.getSelectedRow() >= 0 ? chainList.getSelectedRow() + 1 : (int) graph.getChain().size();
    runCommand ([this, description, at] { graph.insert (at, description.fileOrIdentifier); });
    // runCommand swallows errors, so success is judged by finding the new identifier at the chosen
    // position; on failure the error message stays.
    if ((int) graph.getChain().size() > at && graph.getChain()[(size_t) at].identifier == description.fileOrIdentifier)
    {
        chainList.selectRow (at);
        showMessage ("Added " + description.name + ".", false);
    }
}

// Clears the message line after a command that returns normally; a ChainError is shown as it is
// and any other exception with a prefix. The chain list and input choice are refreshed in every
// case.
void ChainPanel::runCommand (const std::function<void()>& command)
{
    try
    {
        command();
        message.setText ({}, juce::dontSendNotification);
    }
    catch (const ChainError& e)
    {
        showMessage (e.what(), true);
    }
    catch (const std::exception& e)
    {
        showMessage (juce::String ("The plug-in failed: ") + e.what(), true);
    }
    chainChanged();
}

void ChainPanel::inputChosen()
{
    const auto id = inputChoice.getSelectedId();
    // Choosing the file input before any file is set opens the chooser instead and leaves the
    // graph's input as it is; the chooser's callback sets the file.
    if (id == 3 && graph.getInputFile() == juce::File())
    {
        fileButton.triggerClick();
        return;
    }
    graph.setInput (id == 1 ? StandaloneGraph::Input::device : id == 3 ? StandaloneGraph::Input::file : StandaloneGraph::Input::generator);
}

void ChainPanel::openEditor (int index, bool generic)
{
    auto* instance = graph.getInstance (index);
    if (instance == nullptr)
    {
        showMessage ("Choose a plug-in of the chain first.", true);
        return;
    }

    // The buttons open and close the plug-in's window.
    if (editors.erase (instance) > 0)
        return;

    // The framework's stand-in for a plug-in without a user interface only has sliders; ours
    // takes typed values.
    std::unique_ptr<juce::AudioProcessorEditor> own;
    // A plug-in's own editor is asked for only when not generic and it reports having one.
    if (! generic && instance->hasEditor())
        own.reset (instance->createEditorIfNeeded());
    if (dynamic_cast<juce::GenericAudioProcessorEditor*> (own.get()) != nullptr)
        own.reset();

    // Only a plug-in's own editor can make the window resizable; the parameter editor's window is
    // fixed and titled "- parameters".
    const auto resizable = own != nullptr && own->isResizable();
    const auto title = instance->getName() + (own == nullptr ? " - parameters" : "");
    // The editor is released from own and handed to the window, which owns it from here on; the
    // parameter editor works on every instance of the stage at index.
    juce::Component* content = own != nullptr ? static_cast<juce::Component*> (own.release()) : new ParameterEditor (graph, index);
    // The close callback erases by instance, so it removes exactly this window even after the
    // chain has been reordered.
    editors[instance] = std::make_unique<EditorWindow> (*getTopLevelComponent(), title, content, resizable, [this, instance] { editors.erase (instance); });
}

void ChainPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff24262b));
}

void ChainPanel::resized()
{
    auto area = getLocalBounds().reduced (8);
    // row cuts a strip of height h from the top and leaves a 4-pixel gap below it.
    const auto row = [&area] (int h) { auto r = area.removeFromTop (h); area.removeFromTop (4); return r; };

    availableTitle.setBounds (row (20));
    search.setBounds (row (26));
    // The available list takes half of what is left beyond 300 pixels, at least 120: with 700
    // pixels left it gets 200. The chain list below takes all but 210, at least 100, leaving room
    // for the fixed rows under it.
    availableList.setBounds (row (juce::jmax (120, (area.getHeight() - 300) / 2)));
    {
        auto r = row (26);
        addButton.setBounds (r.removeFromLeft (r.getWidth() / 2 - 2));
        r.removeFromLeft (4);
        rescanButton.setBounds (r);
    }

    chainTitle.setBounds (row (20));
    chainList.setBounds (row (juce::jmax (100, area.getHeight() - 210)));
    {
        auto r = row (26);
        const auto w = r.getWidth() / 4;
        for (auto* b : { &removeButton, &upButton, &downButton, &bypassButton })
            b->setBounds (r.removeFromLeft (w).reduced (2, 0));
    }
    {
        auto r = row (26);
        editorButton.setBounds (r.removeFromLeft (r.getWidth() / 2).reduced (2, 0));
        parametersButton.setBounds (r.reduced (2, 0));
    }

    inputTitle.setBounds (row (20));
    {
        auto r = row (26);
        fileButton.setBounds (r.removeFromRight (80));
        r.removeFromRight (4);
        inputChoice.setBounds (r);
    }
    {
        auto r = row (26);
        const auto w = r.getWidth() / 3;
        for (auto* b : { &openButton, &saveButton, &audioButton })
            b->setBounds (r.removeFromLeft (w).reduced (2, 0));
    }
    // The message label takes whatever remains at the bottom.
    message.setBounds (area);
}
