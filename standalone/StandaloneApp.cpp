// The Standalone program: Tavlin as a plug-in analyser. A pre instance, the chain of hosted
// plug-ins and a post instance run in one graph; the window is the post instance's own beside
// the chain panel.
//
//   Tavlin [--setup FILE] [--input FILE] [--own-clock] [--lv2-path DIRS] [--report FILE]
//
// Ctrl+Q quits, as closing the window does. --input loops an audio file into the pre instance. --own-clock ignores the audio devices;
// without a device the program runs from its own clock anyway. --lv2-path adds folders of LV2
// bundles to the installed ones. --report rewrites FILE four times a second with what the
// window shows (the pairing, the latency in use, the levels, the Frequency Response display's
// gain at 1 kHz), for scripted checks of the real window.
#include "ChainError.h"
#include "ChainPanel.h"
#include "OwnClock.h"
#include "PluginCatalogue.h"
#include "PluginHost.h"
#include "StandaloneGraph.h"

#include "Display/SpectrumAnalyzer.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
// Holds the plug-in list and the last setup; it is not created here, so shutdown creates it before
// writing the setup.
juce::File dataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Tavlin");
}

// Written at each shutdown and opened at the next start when no --setup is given.
juce::File lastSetupFile()
{
    return dataFolder().getChildFile ("last.tavlinsetup");
}

// The token after the first occurrence of name, unquoted, or empty when name is absent or the last
// token: "--input a.wav" gives a.wav, while a trailing "--input" gives an empty string, which
// callers treat as not given.
juce::String argumentAfter (const juce::StringArray& args, const juce::String& name)
{
    const auto i = args.indexOf (name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].unquoted() : juce::String();
}

/** The own clock's rate and block size, and the audio device, in one dialog. */
class AudioSettings : public juce::Component
{
public:
    // Each combo item's ID is its own value, so setSelectedId (rate) selects the current rate and
    // getSelectedId() returns the number itself; a value not in the list leaves the box empty.
    AudioSettings (juce::AudioDeviceManager* devices, double rate, int block, std::function<void (double, int)> apply)
        : onApply (std::move (apply))
    {
        for (auto r : { 44100, 48000, 88200, 96000, 176400, 192000 })
            rates.addItem (juce::String (r) + " Hz", r);
        for (auto b : { 32, 64, 128, 256, 480, 512, 1024, 2048, 4096 })
            blocks.addItem (juce::String (b) + " samples", b);
        rates.setSelectedId ((int) rate);
        blocks.setSelectedId (block);
        rates.setTitle ("Sample rate");
        blocks.setTitle ("Block size");
        rateLabel.attachToComponent (&rates, true);
        blockLabel.attachToComponent (&blocks, true);
        // The dialog only reports the chosen pair; storing it and restarting the clock is left to
        // the callback.
        applyButton.onClick = [this] { onApply ((double) rates.getSelectedId(), blocks.getSelectedId()); };
        for (auto* c : std::initializer_list<juce::Component*> { &title, &rates, &blocks, &applyButton })
            addAndMakeVisible (c);

        // The device selector appears only with a device manager that has at least one device
        // type; without it the dialog is 150 pixels high.
        if (devices != nullptr && ! devices->getAvailableDeviceTypes().isEmpty())
        {
            // Up to two inputs and two outputs, no MIDI choices, channels shown as stereo pairs.
            selector = std::make_unique<juce::AudioDeviceSelectorComponent> (*devices, 0, 2, 0, 2, false, false, true, false);
            addAndMakeVisible (*selector);
        }
        setSize (520, selector != nullptr ? 520 : 150);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (10);
        title.setBounds (area.removeFromTop (24));
        auto row = area.removeFromTop (26);
        // The left 100 pixels of each cell are left free for the label attached on its left.
        rates.setBounds (row.removeFromLeft (250).withTrimmedLeft (100));
        blocks.setBounds (row.removeFromLeft (250).withTrimmedLeft (100));
        area.removeFromTop (6);
        applyButton.setBounds (area.removeFromTop (26).removeFromLeft (200));
        if (selector != nullptr)
            selector->setBounds (area.withTrimmedTop (10));
    }

private:
    juce::Label title { {}, "Without an audio device, Tavlin runs from its own clock at:" };
    juce::Label rateLabel { {}, "Rate" }, blockLabel { {}, "Block" };
    juce::ComboBox rates, blocks;
    juce::TextButton applyButton { "Apply to the own clock" };
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
    std::function<void (double, int)> onApply;
};

/** The post window at its own size on the left, the chain panel on the right. */
class MainComponent : public juce::Component
{
public:
    // Takes ownership of the post editor; the panel stays owned by the application and must
    // outlive this component.
    MainComponent (juce::AudioProcessorEditor* postEditor, ChainPanel& panel) : editor (postEditor), chain (panel)
    {
        addAndMakeVisible (*editor);
        addAndMakeVisible (chain);
        fit();
    }

    // Deletes the post editor while this component and the panel still exist, before the Component
    // base destructor runs.
    ~MainComponent() override { editor.reset(); }

    // The post editor resizes itself; refitting here makes the window follow it.
    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            fit();
    }

    // The editor keeps its own size; only the panel is placed, to its right at the full height.
    void resized() override
    {
        editor->setTopLeftPosition (0, 0);
        chain.setBounds (editor->getWidth(), 0, ChainPanel::preferredWidth, getHeight());
    }

private:
    // At least 640 high so the panel has room beside a short editor: a 900 by 500 editor gives 900
    // + preferredWidth by 640.
    void fit() { setSize (editor->getWidth() + ChainPanel::preferredWidth, juce::jmax (editor->getHeight(), 640)); }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ChainPanel& chain;
};

class MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& name)
        : juce::DocumentWindow (name, juce::Colour (0xff24262b), juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
    }

    // Closing goes through the application, whose shutdown saves the setup.
    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

    void resized() override
    {
        juce::DocumentWindow::resized();

        // The post window grows with its zoom and its analyzer area: the chain panel stays on the screen.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        {
            const auto bounds = getBounds();
            const auto kept = bounds.constrainedWithin (display->userArea);
            // Only the constrained position is used, so the window is shifted back onto the
            // display, never shrunk.
            if (kept.getPosition() != bounds.getPosition())
                setTopLeftPosition (kept.getPosition());
        }
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Also where no window manager draws a close button (a virtual display).
        if (key == juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0))
        {
            closeButtonPressed();
            return true;
        }
        return juce::DocumentWindow::keyPressed (key);
    }
};
} // namespace

// Owns every part of the program: initialise builds them in dependency order and shutdown tears
// them down by hand. Its timer frees retired snapshots and writes the report.
class TavlinStandaloneApp : public juce::JUCEApplication, private juce::ChangeListener, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Tavlin"; }
    const juce::String getApplicationVersion() override { return TAVLIN_VERSION_STRING; }
    // Several copies may run at once; a second start does not pass its command line to the first.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        // Quoted paths with spaces stay one token; argumentAfter unquotes them.
        const auto args = juce::StringArray::fromTokens (commandLine, true);

        juce::PropertiesFile::Options options;
        options.applicationName = "Tavlin";
        options.folderName = "Tavlin";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        settings = std::make_unique<juce::PropertiesFile> (options);

        // An absent --lv2-path gives an empty search path; the host and the catalogue get the same
        // folders, so listed and loadable bundles agree.
        const auto lv2Path = juce::FileSearchPath (argumentAfter (args, "--lv2-path"));
        host.addLv2Folders (lv2Path);
        catalogue = std::make_unique<PluginCatalogue> (dataFolder().getChildFile ("plugins.xml"));
        catalogue->addLv2Folders (lv2Path);
        catalogue->loadOrScan();

        // The graph comes first: the own clock and the device callback are built on it.
        graph = std::make_unique<StandaloneGraph> (host);
        clock = std::make_unique<OwnClock> (*graph);
        deviceCallback = std::make_unique<DeviceCallback> (*graph);
        // Preparing loads the plug-ins anew: their windows go first.
        deviceCallback->onAboutToStart = [this] {
            clock->stop();
            panel->closeEditors();
        };
        // After a device stops, the own clock is restarted from the message thread so processing
        // goes on without the device.
        deviceCallback->onStopped = [this] { juce::MessageManager::callAsync ([this] { startOwnClockIfNoDevice(); }); };

        panel = std::make_unique<ChainPanel> (*graph, *catalogue);
        panel->onOpenSetup = [this] { chooseSetup (false); };
        panel->onSaveSetup = [this] { chooseSetup (true); };
        panel->onAudioSettings = [this] { showAudioSettings(); };

        // The setup before the audio starts: its plug-ins are prepared with the graph.
        const auto setupArgument = argumentAfter (args, "--setup");
        // A relative --setup resolves against the working directory; without it the last setup
        // opens if it exists. A given --setup is opened even when missing, so its error reaches
        // the panel.
        const auto setup = setupArgument.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (setupArgument) : lastSetupFile();
        if (setup.existsAsFile() || setupArgument.isNotEmpty())
            openSetup (setup);

        // A file that cannot be used only shows a message; the input stays as it was.
        const auto inputArgument = argumentAfter (args, "--input");
        if (inputArgument.isNotEmpty())
        {
            try
            {
                graph->setInputFile (juce::File::getCurrentWorkingDirectory().getChildFile (inputArgument));
                panel->chainChanged();
            }
            catch (const ChainError& e)
            {
                panel->showMessage (e.what(), true);
            }
        }
        // An empty reportFile means no report is written.
        const auto reportArgument = argumentAfter (args, "--report");
        if (reportArgument.isNotEmpty())
            reportFile = juce::File::getCurrentWorkingDirectory().getChildFile (reportArgument);

        // With --own-clock the device manager is never initialised, so no device opens and the own
        // clock runs.
        if (! args.contains ("--own-clock"))
        {
            const auto saved = settings->getXmlValue ("audioDevice");
            // Two inputs and two outputs, restoring the saved device if any; true falls back to
            // the default device when that fails.
            const auto error = devices.initialise (2, 2, saved.get(), true);
            devices.addAudioCallback (deviceCallback.get());
            devices.addChangeListener (this);
            if (error.isNotEmpty())
                panel->showMessage ("Audio device: " + error, true);
        }
        // Starts the own clock only if no device opened.
        startOwnClockIfNoDevice();

        if (const auto skipped = catalogue->getSkipped(); ! skipped.isEmpty())
            panel->showMessage ("Skipped while scanning (took a scan down or not a plug-in): " + skipped.joinIntoString (", "), true);

        window = std::make_unique<MainWindow> ("Tavlin " + getApplicationVersion());
        // MainComponent owns the post instance's editor, and the window owns MainComponent and
        // takes its size.
        window->setContentOwned (new MainComponent (graph->getPost().createEditor(), *panel), true);
        window->centreWithSize (window->getWidth(), window->getHeight());
        window->setVisible (true);

        // Pairs at once rather than at the instances' first clock.
        graph->pairNow();
        // Four reports a second; each tick also frees retired snapshots.
        startTimer (250);
    }

    // Order matters: the setup is saved while the graph exists, audio stops before anything it
    // calls is freed, and editors and the window go before the processors they show.
    void shutdown() override
    {
        stopTimer();
        if (graph != nullptr)
        {
            if (auto setup = graph->saveSetup())
            {
                // The data folder may not exist yet.
                lastSetupFile().getParentDirectory().createDirectory();
                setup->writeTo (lastSetupFile());
            }
        }

        // Audio stops before the objects the callbacks use are destroyed.
        devices.removeChangeListener (this);
        devices.removeAudioCallback (deviceCallback.get());
        devices.closeAudioDevice();
        if (clock != nullptr)
            clock->stop();

        panel->closeEditors();
        window = nullptr; // the post editor goes before the processors
        panel = nullptr;
        clock = nullptr;
        deviceCallback = nullptr;
        graph = nullptr;
        catalogue = nullptr;
        settings = nullptr;
    }

    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted (const juce::String&) override {}

private:
    void timerCallback() override
    {
        // Snapshots handed back by process() are deleted here, on the message thread.
        graph->collectRetired();
        if (reportFile != juce::File())
            writeReport();
    }

    /** The display of the Frequency Response mode when the window shows it. */
    static SpectrumAnalyzer* findSpectrumDisplay (juce::Component& parent)
    {
        // Depth-first; the first showing SpectrumAnalyzer wins, and hidden ones still have their
        // children searched.
        for (auto* child : parent.getChildren())
        {
            if (auto* display = dynamic_cast<SpectrumAnalyzer*> (child); display != nullptr && display->isShowing())
                return display;
            if (auto* found = findSpectrumDisplay (*child))
                return found;
        }
        return nullptr;
    }

    // Appends one tab-separated line per showing button, text field or label with a name: kind,
    // window, name and screen centre x and y, plus the text for fields and labels with tabs and
    // newlines turned into spaces. A hidden child is skipped with its whole subtree.
    static void listControls (juce::Component& parent, const juce::String& windowName, juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isShowing())
                continue;
            juce::String kind, name;
            if (auto* button = dynamic_cast<juce::Button*> (child))
                kind = "button", name = button->getButtonText().isNotEmpty() ? button->getButtonText() : button->getName();
            else if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                kind = "field", name = field->getTitle();
            else if (auto* label = dynamic_cast<juce::Label*> (child))
                kind = "label", name = label->getName();
            if (kind.isNotEmpty() && name.isNotEmpty())
            {
                const auto c = child->getScreenBounds().getCentre();
                text << kind << "\t" << windowName << "\t" << name << "\t" << c.x << "\t" << c.y;
                if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                    text << "\t" << field->getText().replaceCharacters ("\t\n", "  ");
                else if (auto* label = dynamic_cast<juce::Label*> (child))
                    text << "\t" << label->getText().replaceCharacters ("\t\n", "  ");
                text << "\n";
            }
            listControls (*child, windowName, text);
        }
    }

    void writeReport()
    {
        // Silence reads -200.0 instead of minus infinity.
        const auto toDb = [] (float peak) { return juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 1); };
        auto& post = graph->getPost();
        juce::String text;
        // paired is 1 only when the post's connection is connected.
        text << "paired " << (post.connection.getState() == Connection::connected ? 1 : 0) << "\n"
             << "usedLatency " << post.parameters.usedLatency.load() << "\n"
             << "outMixMode " << post.parameters.outMixMode.load() << "\n"
             << "analysisMode " << post.parameters.analysisMode.load() << "\n"
             << "inputPeakDb " << toDb (graph->takeInputPeak()) << "\n"
             << "outputPeakDb " << toDb (graph->takeOutputPeak()) << "\n";

        juce::StringArray names;
        for (const auto& entry : graph->getChain())
            names.add (entry.name + (entry.bypassed ? " (bypassed)" : ""));
        text << "chain " << names.joinIntoString (" | ") << "\n";
        text << "message " << panel->getMessage().replaceCharacters ("\n", " ") << "\n";

        // The 1 kHz response is written only in Frequency Response mode while its display is
        // showing.
        if (window != nullptr && post.parameters.analysisMode.load() == AnalysisFrequencyResponse)
        {
            if (auto* display = findSpectrumDisplay (*window))
            {
                // Allocated once and reused by every report.
                if (snapshot == nullptr)
                    snapshot = std::make_unique<SpectrumSnapshot>();
                display->getEngine().readSnapshot (*snapshot);
                if (snapshot->fftSize > 0 && snapshot->sampleRate > 0.0)
                {
                    // The bin nearest 1 kHz: an FFT of 8192 at 48000 Hz gives 1000 * 8192 / 48000
                    // = 170.67, rounded to 171; the line reports that bin's own frequency, and bin
                    // 0 or a bin past the end writes nothing.
                    const auto bin = (int) std::lround (1000.0 * snapshot->fftSize / snapshot->sampleRate);
                    if (bin > 0 && bin < snapshot->numBins)
                        text << "response1kHz " << juce::String (snapshot->frequency[(size_t) bin], 2) << " Hz "
                             << juce::String (snapshot->difference[(size_t) bin], 3) << " dB\n";
                }
            }
        }

        // Where the controls are on the screen, for a script that clicks them as a user would.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        {
            auto* top = juce::TopLevelWindow::getTopLevelWindow (i);
            if (top == nullptr || ! top->isShowing())
                continue;
            // Each window line gives name, x, y, width and height; its controls follow it.
            const auto b = top->getScreenBounds();
            text << "window\t" << top->getName() << "\t" << b.getX() << "\t" << b.getY() << "\t" << b.getWidth() << "\t"
                 << b.getHeight() << "\n";
            listControls (*top, top->getName(), text);
        }

        // The whole file is rewritten on each report.
        reportFile.replaceWithText (text);
    }

    // On each device change, stores the device state so the next start reopens it, and starts the
    // own clock if no device remains.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (auto state = devices.createStateXml())
            settings->setValue ("audioDevice", state.get());
        startOwnClockIfNoDevice();
    }

    // Does nothing while a device is open or the clock already runs; otherwise starts it at the
    // saved rate and block, by default 48000 Hz and 512 samples.
    void startOwnClockIfNoDevice()
    {
        if (devices.getCurrentAudioDevice() != nullptr || clock->isRunning())
            return;
        clock->start (settings->getDoubleValue ("ownClockRate", 48000.0), settings->getIntValue ("ownClockBlock", 512));
    }

    // An unreadable file leaves the chain as it is; otherwise editors close before loadSetup
    // replaces the plug-ins, and any problems are shown as an error.
    void openSetup (const juce::File& file)
    {
        auto xml = juce::parseXML (file);
        if (xml == nullptr)
        {
            panel->showMessage ("Cannot read the setup " + file.getFullPathName(), true);
            return;
        }
        panel->closeEditors();
        const auto problems = graph->loadSetup (*xml);
        panel->chainChanged();
        panel->showMessage (problems.isEmpty() ? "Opened " + file.getFileName() + "." : problems.joinIntoString ("\n"), ! problems.isEmpty());
    }

    void chooseSetup (bool save)
    {
        // Kept as a member because launchAsync needs the chooser alive until its callback; a new
        // request replaces the previous one.
        chooser = std::make_unique<juce::FileChooser> (save ? "Save the setup" : "Open a setup", dataFolder(), "*.tavlinsetup");
        const auto flags = (save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                 : juce::FileBrowserComponent::openMode)
                           | juce::FileBrowserComponent::canSelectFiles;
        chooser->launchAsync (flags, [this, save] (const juce::FileChooser& fc) {
            const auto file = fc.getResult();
            // A cancelled dialog gives an empty file.
            if (file == juce::File())
                return;
            if (! save)
                return openSetup (file);
            // The extension is forced: setup becomes setup.tavlinsetup, and setup.xml becomes
            // setup.tavlinsetup as well.
            const auto target = file.hasFileExtension ("tavlinsetup") ? file : file.withFileExtension ("tavlinsetup");
            const auto written = graph->saveSetup()->writeTo (target);
            panel->showMessage (written ? "Saved " + target.getFileName() + "." : "Cannot write " + target.getFullPathName(), ! written);
        });
    }

    // The graph's current rate and block preselect the combos. Apply always stores them; the clock
    // restarts only when no device is open, with editors closed first as before a device start.
    void showAudioSettings()
    {
        juce::DialogWindow::LaunchOptions o;
        o.dialogTitle = "Audio settings";
        o.content.setOwned (new AudioSettings (&devices, graph->getSampleRate(), graph->getBlockSize(), [this] (double rate, int block) {
            settings->setValue ("ownClockRate", rate);
            settings->setValue ("ownClockBlock", block);
            if (devices.getCurrentAudioDevice() == nullptr)
            {
                panel->closeEditors();
                clock->start (rate, block);
                panel->showMessage ("Own clock: " + juce::String (rate, 0) + " Hz, " + juce::String (block) + " samples.", false);
            }
        }));
        o.useNativeTitleBar = true;
        o.resizable = false;
        o.launchAsync();
    }

    // host is declared first so it is destroyed after every member that loads plug-ins through it;
    // the others are reset in shutdown's order.
    PluginHost host;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<PluginCatalogue> catalogue;
    std::unique_ptr<StandaloneGraph> graph;
    std::unique_ptr<OwnClock> clock;
    std::unique_ptr<DeviceCallback> deviceCallback;
    juce::AudioDeviceManager devices;
    std::unique_ptr<ChainPanel> panel;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::File reportFile;
    std::unique_ptr<SpectrumSnapshot> snapshot;
};

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new TavlinStandaloneApp();
}
