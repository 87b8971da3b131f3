/*
 * Builds and drives the plug-in window for both roles. A pre instance gets a narrow window with
 * the instance controls and usage text; a post instance adds the latency, gain and signal-flow
 * controls and, when expanded, the analyzer displays. The displays and their panels come from a
 * parts factory, and the window keeps them hidden until showDisplaysOfMode picks the ones for the
 * mode. A 100 ms timer polls the processor's atomics to refresh labels and buttons, while a
 * one-shot timer collapses bursts of size changes into one reconfiguration of the measurement
 * equipment. Parameter and connection listeners are added last in the constructor and removed
 * before the parts are released.
 */
#include "PluginEditor.h"

#include "UsageText.h"

#include "Core/PluginProcessor.h"

#include <BinaryData.h>

namespace
{
constexpr int tickMs = 100;
// The wait after the last size change before the measurement equipment is reconfigured; each new
// change starts the wait again.
constexpr int reconfigureDelayMs = 100;
// Widths in design units, multiplied by the scale wherever they are used.
constexpr int spotHelpWidth = 210;
constexpr int leftColumnWidth = 180;
constexpr const char* productName = "Tavlin";
// The CMake project version, so the window, the update check and the package never disagree.
constexpr const char* productVersion = TAVLIN_VERSION_STRING;

// Trims each side by its own amount; used for the 1 or 2 pixel gaps between the window's areas.
juce::Rectangle<int> inset (juce::Rectangle<int> r, int left, int right, int top, int bottom)
{
    return r.withTrimmedLeft (left).withTrimmedRight (right).withTrimmedTop (top).withTrimmedBottom (bottom);
}

// Truncates, so 45 units at scale 1.25 give 56 pixels.
int scaled (float units, float s)
{
    return (int) (units * s);
}
} // namespace

// The window the host gets: the standard parts factory and the standard update site.
TavlinAudioProcessorEditor::TavlinAudioProcessorEditor (TavlinAudioProcessor& owner)
    : TavlinAudioProcessorEditor (owner, makeAnalyzerParts, UpdateSite::maker())
{
}

TavlinAudioProcessorEditor::TavlinAudioProcessorEditor (TavlinAudioProcessor& owner, const AnalyzerPartsFactory& makeParts,
                                                        std::optional<UpdateSite> siteForUpdates)
    : juce::AudioProcessorEditor (owner), processor (owner), updateSite (std::move (siteForUpdates))
{
    auto& p = processor.parameters;

    lookAndFeel = std::make_unique<VandrelLookAndFeel>();
    sliderLookAndFeel = std::make_unique<VandrelLookAndFeelForNonTransComboBoxSlider> (juce::Colours::black.withAlpha (0.5f));
    setLookAndFeel (lookAndFeel.get());

    commonBar = std::make_unique<CommonBar> (*this, *this, productName, productVersion,
                                             (CommonBar::CommonBarElement) (CommonBar::spotHelpElement | CommonBar::scaleElement));
    addAndMakeVisible (*commonBar);

    buildWidgets();

    // The parts are made after the window's own widgets and are given the spot help view, so their
    // controls can write help messages into it.
    analyzer = makeParts (processor, spotHelp);

    if (auto* c = analyzer.analyzerHeader.get())
        addAndMakeVisible (c);

    // The layout shows the display of the mode, if any: one shown here for a moment would start
    // its worker and take its engine's buffers in a window that never shows it (a pre window).
    for (auto* c : { analyzer.spectrumAnalyzer.get(), analyzer.oscilloscope.get(), analyzer.oscilloscopeControls.get(),
                     analyzer.signalGeneratorPanel.get() })
        if (c != nullptr)
            addChildComponent (c);

    if (analyzer.header != nullptr)
        analyzer.header->onFftOrderChanged = [this] (int order) { onFftOrderChanged (order); };

    modeSelector.select (p.analysisMode, 0, false);

    // outChannelMode 1 to 4 maps onto a 2 by 2 grid, with column (mode-1)%2 and row (mode-1)/2, so
    // 3 selects column 0, row 1; any other value leaves the selector as it is.
    if (juce::isPositiveAndNotGreaterThan (p.outChannelMode - 1, 3))
        channelSelector.select ((p.outChannelMode - 1) % 2, (p.outChannelMode - 1) / 2, false);

    const auto cursorImage = juce::ImageCache::getFromMemory (BinaryData::NotPermittedIcon_png, BinaryData::NotPermittedIcon_pngSize);
    // The hot spot is at (8, 8) of the image, and the image is drawn at scale 2.
    notPermittedCursor = std::make_unique<juce::MouseCursor> (cursorImage, 8, 8, 2.0f);

    analyzerExpandButton.setClickingTogglesState (true);
    analyzerExpandButton.setToggleState (p.withAnalyzers, juce::dontSendNotification);
    // A size change alters what the analyzers are given, so in a post window it also schedules a
    // reconfiguration.
    analyzerExpandButton.onClick = [this]
    {
        processor.parameters.withAnalyzers = analyzerExpandButton.getToggleState();
        setSizeRepresent (true);
    };

    addChildComponent (spotHelp);
    addKeyListener (this);
    setWantsKeyboardFocus (true);

    // No reconfiguration here: the first timer tick does it.
    setSizeRepresent (false);

    // The displays learn the current sample rate now; each timer tick repeats this, so a rate
    // change reaches them.
    if (analyzer.spectrum != nullptr)
        analyzer.spectrum->prepare (processor.getSampleRate());
    if (analyzer.scope != nullptr)
        analyzer.scope->prepare (processor.getSampleRate(), true);

    // Runs when the one-shot timer fires, and uses the mode current at that moment rather than
    // when it was scheduled.
    deferredReconfiguration.action = [this] { configureMeasurementEquipment (processor.parameters.analysisMode, true); };
    startTimer (tickMs);

    // Listeners are added last, so no notification arrives before the window is built.
    p.addListener (this);
    processor.connection.addListener (this);
}

TavlinAudioProcessorEditor::~TavlinAudioProcessorEditor()
{
    // A check still running is cancelled; it announces nothing more, and the window does not
    // wait for a network that keeps it.
    BackgroundUpdateCheck::retire (std::move (updateCheck));

    // Listeners go first, so no callback reaches a window whose parts are being torn down.
    processor.connection.removeListener (this);
    processor.parameters.removeListener (this);
    removeKeyListener (this);

    // The window and both gain sliders drop their look-and-feel before the look-and-feel objects
    // the window owns are destroyed with its members.
    setLookAndFeel (nullptr);
    bypassGainSlider.setLookAndFeel (nullptr);
    processedGainSlider.setLookAndFeel (nullptr);

    // Both timers stop before the parts are released, so neither a tick nor a deferred
    // reconfiguration touches them.
    stopTimer();
    deferredReconfiguration.stopTimer();
    analyzer.release();
}

bool TavlinAudioProcessorEditor::isPreFace() const
{
    return processor.parameters.isPre;
}

//==============================================================================
bool TavlinAudioProcessorEditor::getBypassed() const
{
    return processor.parameters.overallbypassed;
}

void TavlinAudioProcessorEditor::setBypassed (bool bypassed)
{
    processor.parameters.overallbypassed = bypassed;
}

int TavlinAudioProcessorEditor::getScalePercent() const
{
    return processor.parameters.scalePercent;
}

void TavlinAudioProcessorEditor::setScalePercent (int percent)
{
    processor.parameters.scalePercent = percent;
    setSizeRepresent (true);
}

void TavlinAudioProcessorEditor::onSpotHelpButton (bool show)
{
    // A repeated request does nothing; otherwise the width grows or shrinks by the help column and
    // the layout is redone.
    if (show == spotHelpShown)
        return;

    spotHelpShown = show;
    setSizeRepresent (true);
    spotHelp.setVisible (show);
    resized();
}

// Reloads the controls and the size, rebuilds the FFT object and reconfigures at once rather than
// through the deferred timer.
void TavlinAudioProcessorEditor::parameterUpdated (int)
{
    // A restored state: the role sets the window's size, and every control shows what was
    // restored.
    reflectParameterToGUI();
    setSizeRepresent (false);

    if (analyzer.spectrum != nullptr)
        analyzer.spectrum->updateFFTObject();

    retimeFrequencyResponse (false); // the configuration below publishes
    configureMeasurementEquipment (processor.parameters.analysisMode, true);
    resized();
}

//==============================================================================
juce::Rectangle<int> TavlinAudioProcessorEditor::getDesignBounds() const
{
    // The size follows the role. At scale 1 with help shown, a pre window is 390 by 170; a post
    // window with analyzers is 1110 by 420, and without analyzers 390 by 420.
    const auto s = scale();
    const auto& p = processor.parameters;
    const auto help = spotHelpShown ? spotHelpWidth : 0;

    if (p.isPre)
        return { scaled ((float) (leftColumnWidth + help), s), scaled (170.0f, s) };

    return { scaled ((float) ((p.withAnalyzers ? 900 : leftColumnWidth) + help), s), scaled (420.0f, s) };
}

void TavlinAudioProcessorEditor::setSizeRepresent (bool reconfigure)
{
    // The window is resized at once; only the equipment reconfiguration waits, and a pre window
    // skips it.
    const auto design = getDesignBounds();
    setSize (design.getWidth(), design.getHeight());

    // One-shot timer owned by the window: it dies with it, so nothing fires into a closed
    // window, and a burst of size changes reconfigures once.
    if (reconfigure && ! processor.parameters.isPre)
        deferredReconfiguration.startTimer (reconfigureDelayMs);
}

// Cuts the design bounds from the top down: the common bar, the optional help column on the right,
// a left column holding the instance and signal-flow areas, then the header, display and mode
// selector sharing the rest.
TavlinAudioProcessorEditor::Layout TavlinAudioProcessorEditor::getLayout() const
{
    const auto s = scale();
    Layout l;
    auto b = getDesignBounds();

    l.commonBarArea = b.removeFromTop (scaled (24.0f, s));

    if (spotHelpShown)
        l.spotHelpArea = inset (b.removeFromRight (scaled ((float) spotHelpWidth, s)), 1, 2, 2, 2);

    auto column = b.removeFromLeft (scaled ((float) leftColumnWidth, s));
    l.instanceArea = inset (column.removeFromTop (scaled (45.0f, s)), 2, 1, 2, 1);
    // withTop takes an absolute y: 24 units of bar plus 45 of instance area give 69, so the flow
    // area starts right below the instance area.
    l.signalFlowArea = inset (column.withTop (scaled (69.0f, s)), 2, 1, 1, 2);

    // With the help column to the right, the gap on that side is 1 pixel; otherwise it is 2 at the
    // window's edge.
    const auto k = spotHelpShown ? 1 : 2;
    l.displayHeaderArea = inset (b.removeFromTop (scaled (25.0f, s)), 1, k, 2, 1);
    // The display takes 88 percent of the remaining height, and the mode selector gets the rest.
    l.displayArea = inset (b.removeFromTop ((int) ((float) b.getHeight() * 0.88f)), 1, k, 1, 1);
    l.modeSelectorArea = inset (b, 1, k, 1, 2);
    return l;
}

void TavlinAudioProcessorEditor::resized()
{
    const auto s = scale();
    // Both look-and-feels get the scale before any child is laid out or painted.
    lookAndFeel->setScale (s);
    sliderLookAndFeel->setScale (s);
    const auto l = getLayout();

    commonBar->setBounds (l.commonBarArea);
    spotHelp.setBounds (spotHelpShown ? l.spotHelpArea : juce::Rectangle<int>());

    auto instance = l.instanceArea;
    auto row = instance.removeFromBottom (scaled (25.0f, s));
    instanceTypeSelector.setBounds (row.removeFromLeft ((int) ((float) row.getWidth() * 0.6f)).withTrimmedRight (2));
    groupSelector.setBounds (row);
    connectionBadge.setBounds (instance.reduced (0, 2));

    // Controls shown only in a post window; in a pre window each is given empty bounds.
    juce::Component* postOnly[] = { &latencyCorrectionButton, &latencyLabel, &matchGainButton, &gainMatchMenuButton,
                                    &bypassGainSlider, &processedGainSlider, &phaseInvertButton, &muteButton,
                                    &channelSelector, analyzer.analyzerHeader.get(), analyzer.oscilloscopeControls.get(),
                                    &modeSelector, &diagnosticLabel, &analyzerExpandButton };

    readout->layOut (s, ! isPreFace());

    // A pre window also hides both displays and returns before the rest of the layout.
    if (isPreFace())
    {
        for (auto* c : postOnly)
            if (c != nullptr)
                c->setBounds ({});

        for (auto* c : { analyzer.spectrumAnalyzer.get(), analyzer.oscilloscope.get() })
        {
            if (c != nullptr)
            {
                c->setVisible (false);
                c->setBounds ({});
            }
        }

        return;
    }

    // Positions below are in design units around a centre point and are scaled together: at scale
    // 1.5 the 35-unit latency button at (90, 214) covers 52.5 units centred on (135, 321), rounded
    // outward to whole pixels.
    const auto t = juce::AffineTransform::scale (s);
    const auto place = [&t] (juce::Component& c, float w, float h, float cx, float cy)
    {
        c.setBounds (juce::Rectangle<float> (w, h).withCentre ({ cx, cy }).transformedBy (t).getSmallestIntegerContainer());
    };

    place (latencyCorrectionButton, 35, 35, 90, 214);
    place (latencyLabel, 60, 10, 90, 237); // clear of the stopwatch's button above
    place (matchGainButton, 30, 30, 90, 284);
    place (processedGainSlider, 40, 40, 40, 284);
    place (bypassGainSlider, 40, 40, 140, 284);
    place (phaseInvertButton, 18, 18, 40, 324);
    place (muteButton, 22, 22, 125, 394);
    place (channelSelector, 22, 22, 155, 394);

    // The menu arrow sits to the right of the match button, at the same height and 10 units wide.
    gainMatchMenuButton.setBounds (matchGainButton.getBounds().withX (matchGainButton.getRight()).withWidth (scaled (10.0f, s)));

    // Each text box takes a third of its slider's height and the full width, so it follows the
    // slider's placed size.
    for (auto* slider : { &bypassGainSlider, &processedGainSlider })
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, slider->getWidth(), slider->getHeight() / 3);

    auto display = l.displayArea;

    if (auto* header = analyzer.analyzerHeader.get())
        header->setBounds (l.displayHeaderArea);

    if (auto* spectrum = analyzer.spectrumAnalyzer.get())
        spectrum->setBounds (display);

    // The oscilloscope panel takes 120 units on the right of the display area; the spectrum
    // analyzer was placed first and keeps the full width.
    const auto controlsArea = display.removeFromRight (scaled (120.0f, s));

    if (auto* controls = analyzer.oscilloscopeControls.get())
        controls->setBounds (controlsArea);

    if (auto* scope = analyzer.oscilloscope.get())
        scope->setBounds (display);

    // Bounds are set for every display before the mode chooses which ones show.
    showDisplaysOfMode();

    modeSelector.setBounds (l.modeSelectorArea.reduced (scaled (50.0f, s), scaled (10.0f, s)));

    if (auto* panel = analyzer.signalGeneratorPanel.get())
        panel->setBounds (l.signalFlowArea);

    diagnosticLabel.setBounds (l.signalFlowArea.withTop (l.signalFlowArea.getBottom() - scaled (20.0f, s)));

    // The expand button hangs at the right edge of the flow area, 10 units in and 30 units above
    // its centre.
    const auto expandW = scaled (16.0f, s), expandH = scaled (70.0f, s);
    const auto cx = (int) ((float) l.signalFlowArea.getRight() - 10.0f * s);
    const auto cy = (int) ((float) l.signalFlowArea.getCentreY() - 30.0f * s);
    analyzerExpandButton.setBounds (juce::Rectangle<int> (expandW, expandH).withCentre ({ cx, cy }));
}

//==============================================================================
void TavlinAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto s = scale();
    const auto panel = gCommonBG.brighter (0.05f);
    g.fillAll (gCommonBG);

    // Background panels are drawn in the same areas the layout gives the controls.
    const auto l = getLayout();
    g.setColour (panel);
    g.fillRoundedRectangle (l.instanceArea.toFloat(), 4.0f);

    if (isPreFace())
    {
        UsageText::paint (g, l.signalFlowArea.reduced (3, 2), s);
    }
    else
    {
        for (const auto& area : { l.signalFlowArea, l.modeSelectorArea, l.displayArea, l.displayHeaderArea })
            g.fillRoundedRectangle (area.toFloat(), 4.0f);

        if (spotHelpShown)
            g.fillRoundedRectangle (l.spotHelpArea.toFloat(), 4.0f);

        auto& p = processor.parameters;
        // The diagram reads the current mode's generator input switch and the mix and bypass
        // settings, so their changes show on the next repaint.
        SignalFlowDiagram::draw (g, s, diagram,
                                 { p.currentModeRecord().shared.inputSwitchToSG, p.outMixMode, p.bypassIngredients });
    }

    // Called after every paint when it is set.
    if (onPainted)
        onPainted();
}

//==============================================================================
void TavlinAudioProcessorEditor::showLatencyLimit (int usedLatency, double sampleRate)
{
    // A latency beyond what the delay line holds is kept as measured but applied clamped:
    // the label keeps its text and says so in colour and tooltip.
    const auto applied = sampleRate > 0.0 ? TavlinAudioProcessor::maxAppliedLatency (sampleRate) : usedLatency;
    // With no sample rate the used latency counts as applied, so nothing is shown as limited.
    const auto limited = usedLatency > applied;
    const auto tooltip = limited ? "Applied as " + juce::String (applied) + " samples: the delay is at most 10 s" : juce::String();

    // The colour changes only when the tooltip changes, so the 100 ms tick does not set it again
    // each time.
    if (latencyLabel.getTooltip() != tooltip)
    {
        latencyLabel.setTooltip (tooltip);
        if (limited)
            latencyLabel.setColour (juce::Label::textColourId, juce::Colours::orange);
        else
            latencyLabel.removeColour (juce::Label::textColourId);
    }
}

void TavlinAudioProcessorEditor::timerCallback()
{
    auto& p = processor.parameters;
    const auto sampleRate = processor.getSampleRate();

    // Only on the first tick, after the constructor has finished: the update check starts and the
    // equipment is configured.
    if (firstTick)
    {
        startUpdateCheck();
        configureMeasurementEquipment (p.analysisMode, false);
        firstTick = false;
    }

    if (analyzer.spectrum != nullptr)
        analyzer.spectrum->prepare (sampleRate);
    if (analyzer.scope != nullptr)
        analyzer.scope->prepare (sampleRate, false);

    // The frequency response is retimed only when the rate differs from the last one seen.
    if (sampleRate != retimedRate)
    {
        retimedRate = sampleRate;
        retimeFrequencyResponse (true);
    }

    // A difference of more than one sample between the latest measured latency and the used one
    // marks the correction button, which repaints only when that state flips.
    const auto mismatch = std::abs (processor.latestMostLikelyLatency.load() - p.usedLatency) > 1;

    if (mismatch != latencyMismatch)
    {
        latencyMismatch = mismatch;
        latencyCorrectionButton.repaint();
    }

    if (processor.showDebugInfo)
        refreshDiagnostics();

    readout->refresh();
    if (phaseInvertButton.getToggleState() != processor.parameters.phaseInvert)
        phaseInvertButton.setToggleState (processor.parameters.phaseInvert, juce::dontSendNotification);

    const auto latencyText = "L = " + juce::String (p.usedLatency);

    if (latencyLabel.getText() != latencyText)
        latencyLabel.setText (latencyText, juce::dontSendNotification);

    showLatencyLimit (p.usedLatency.load(), sampleRate);

    // Disabled while a measurement countdown is running.
    latencyCorrectionButton.setEnabled (processor.measurementCountdown.load() <= 0);

    // exchange clears the flag as it reads it, so each gain-match result updates the sliders once.
    if (processor.gainMatchUpdated.exchange (false))
    {
        setGainSlidersFromParameters();
        repaint();
    }

    matchGainButton.setEnabled (! processor.isGainMatchMeasuring());

    // RMS in dB with one decimal, floored at -100 dB for silence.
    inputLevelLabel.setText (juce::String (juce::Decibels::gainToDecibels (processor.inputRms.load(), -100.0f), 1) + " dB",
                             juce::dontSendNotification);
}

void TavlinAudioProcessorEditor::startUpdateCheck()
{
    // A window built without an update site never checks.
    if (! updateSite.has_value())
        return;

    // On its own thread: the window keeps reacting while the network is slow or gone.
    updateCheck = std::make_unique<BackgroundUpdateCheck> (productName, productVersion, *updateSite,
                                                           [this] (const juce::String& downloadPage)
                                                           { commonBar->enableUpdateNotifier ("Update available", downloadPage); });
    updateCheck->start();
}

void TavlinAudioProcessorEditor::onConnectionStatusChanged (Connection::State state)
{
    // A host may restore state, and so pair the instance, on its own thread; the badge follows
    // on the message thread. The connection holds off our removal until this call returns.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // The state is copied into the call, and the SafePointer drops the call if the window was
        // closed before it runs.
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<TavlinAudioProcessorEditor> (this), state]
        {
            if (editor != nullptr)
                editor->onConnectionStatusChanged (state);
        });
        return;
    }

    juce::Colour background = juce::Colours::transparentBlack;

    // A state outside the three cases keeps a transparent badge.
    switch (state)
    {
        case Connection::idle:
            background = juce::Colours::red.darker (0.2f);
            break;
        case Connection::waiting:
            background = juce::Colours::orange.darker (0.2f);
            break;
        case Connection::connected:
            background = juce::Colours::green.brighter (0.2f);
            break;
    }

    connectionBadge.setFGColour (juce::Colours::white);
    connectionBadge.setBGColour (background);
    connectionBadge.setText (Connection::getStateString (state));
}

void TavlinAudioProcessorEditor::setGainSlidersFromParameters()
{
    const auto& p = processor.parameters;
    // Gains are stored linear and shown in dB, floored at -100 dB; without notification, so
    // setting them writes nothing back.
    bypassGainSlider.setValue (juce::Decibels::gainToDecibels (p.bypassGain.load(), -100.0f), juce::dontSendNotification);
    processedGainSlider.setValue (juce::Decibels::gainToDecibels (p.passGain.load(), -100.0f), juce::dontSendNotification);
}

void TavlinAudioProcessorEditor::reflectParameterToGUI()
{
    const auto& p = processor.parameters;
    instanceTypeSelector.select (p.isPre ? 0 : 1, 0, false);
    // The group is shown one higher than it is stored, so group 0 appears as 1.
    groupSelector.addIfNotThereFromValue (p.group + 1, true, false);

    // A pre window has no further controls to refresh.
    if (p.isPre)
        return;

    modeSelector.select (p.analysisMode, 0, false);
    setGainSlidersFromParameters();

    // In frequency response mode the mute button shows on and cannot be changed.
    const auto frequencyResponse = p.analysisMode == AnalysisFrequencyResponse;
    muteButton.setToggleState (frequencyResponse || p.muteOut, juce::dontSendNotification);
    muteButton.setEnabled (! frequencyResponse);
}

bool TavlinAudioProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Other keys pass on to other listeners.
    if (key.getTextCharacter() != 'w')
        return false;

    // The fifth 'w' turns on the debug information; later presses are consumed and keep counting
    // past 5 without further effect.
    if (++keyCount == 5)
        processor.showDebugInfo = true;

    return true;
}

// Hands out references to the window's own controls in one struct.
TavlinAudioProcessorEditor::Controls TavlinAudioProcessorEditor::getControls()
{
    return { instanceTypeSelector, groupSelector,    diagnosticLabel,     connectionBadge,   latencyCorrectionButton,
             latencyLabel,         matchGainButton,  gainMatchMenuButton, bypassGainSlider,  processedGainSlider,
             modeSelector,         muteButton,       phaseInvertButton,   analyzerExpandButton, channelSelector,
             fineOffsetField };
}
