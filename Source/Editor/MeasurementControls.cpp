// The editor's controls on the pairing row and the signal-flow diagram, their menus and the
// diagram's mouse handling.
#include "PluginEditor.h"
#include "SpotHelpTexts.h"

#include "Core/PluginProcessor.h"

#include <limits>

namespace
{
// Gains at or below the -100 dB floor map to -100, so a gain of 0 gives -100 rather than minus
// infinity.
float toDecibels (float gain)
{
    return juce::Decibels::gainToDecibels (gain, -100.0f);
}

void setUpGainSlider (SliderEx& slider, float gain)
{
    slider.setColour (juce::Slider::rotarySliderFillColourId, gGuiWhite);
    slider.setRange (-10.0, 10.0);
    slider.setTextValueSuffix (" dB");
    slider.setNumDecimalPlacesToDisplay (1);
    slider.setValue (toDecibels (gain), juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    slider.setTextBoxIsEditable (true);
}

// With all three colours transparent, only the icon itself shows the on or off state.
void setUpToggleIcon (SVGButton& button)
{
    button.setClickingTogglesState (true);
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::DrawableButton::textColourOnId, juce::Colours::transparentBlack);
    button.setColour (juce::DrawableButton::textColourId, juce::Colours::transparentBlack);
}
} // namespace

void TavlinAudioProcessorEditor::wireSpotHelp (MouseEnterExitCallback& control, const juce::String& text)
{
    // Leaving the control sends an empty message, which clears the help text.
    control.onMouseEnterExit = [this, text] (bool entered) { spotHelp.setSpotHelpMessage (entered ? text : juce::String()); };
}

void TavlinAudioProcessorEditor::buildWidgets()
{
    auto& p = processor.parameters;

    // Column 0 is the pre instance. The connection is clocked at once so the new role takes effect
    // before the window resizes to the layout of that role.
    instanceTypeSelector.onStateChange = [this] (int, int col, int)
    {
        processor.parameters.isPre = col == 0;
        processor.connection.onClock();
        setSizeRepresent (true);
        resized();
    };
    instanceTypeSelector.onHover = [this] (bool inside, int, int)
    { spotHelp.setSpotHelpMessage (inside ? SpotHelpTexts::instanceType : ""); };
    instanceTypeSelector.select (p.isPre ? 0 : 1, 0, false);
    addAndMakeVisible (instanceTypeSelector);

    // group is stored from zero and shown from one: a stored 0 appears as 1, and the handler
    // subtracts one back.
    groupSelector.addIfNotThereFromValue (p.group + 1, true, false);
    groupSelector.onValueChange = [this] (const int& v)
    {
        processor.parameters.group = v - 1;
        processor.connection.onClock(); // take the new group's slot now, not on the next clock
    };
    wireSpotHelp (groupSelector, SpotHelpTexts::group);
    addAndMakeVisible (groupSelector);

    wireSpotHelp (connectionBadge, SpotHelpTexts::connection);
    addAndMakeVisible (connectionBadge);

    wireMaintenanceControls();

    latencyCorrectionButton.onPaintOverlay = [this] (juce::Graphics& g, bool, bool) { paintLatencyWarning (g); };
    // The flush request goes first, then the burst signal, then the start request, so the
    // measurement begins on emptied exchange buffers.
    latencyCorrectionButton.onClick = [this]
    {
        processor.flushExchangeRequest.store (true);
        processor.signalPre (SignalMeasureBurst); // only the holder of the group's post slot
        processor.startMeasurementRequest.store (true);
    };
    wireSpotHelp (latencyCorrectionButton, SpotHelpTexts::latencyCorrection);
    addAndMakeVisible (latencyCorrectionButton);

    latencyLabel.setFont (juce::Font (9.0f));
    latencyLabel.setJustificationType (juce::Justification::centred);
    // Arguments are single click, double click and discard on focus loss: a double click opens the
    // editor, and leaving the field keeps the typed text.
    latencyLabel.setEditable (false, true, false);
    latencyLabel.onTextChange = [this] { applyLatencyEntry (latencyLabel.getText()); };
    addAndMakeVisible (latencyLabel);

    matchGainButton.onClick = [this] { processor.gainMatchResetRequest.store (true); };
    wireSpotHelp (matchGainButton, SpotHelpTexts::matchGain);
    addAndMakeVisible (matchGainButton);

    gainMatchMenuButton.onClick = [this]
    { createGainMatchMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition()); };
    addAndMakeVisible (gainMatchMenuButton);

    setUpGainSlider (bypassGainSlider, p.bypassGain);
    setUpGainSlider (processedGainSlider, p.passGain);
    // The slider holds dB and the parameter holds linear gain; the -100 dB floor converts back to
    // a gain of 0.
    bypassGainSlider.onValueChange = [this]
    { processor.parameters.bypassGain = juce::Decibels::decibelsToGain ((float) bypassGainSlider.getValue(), -100.0f); };
    processedGainSlider.onValueChange = [this]
    { processor.parameters.passGain = juce::Decibels::decibelsToGain ((float) processedGainSlider.getValue(), -100.0f); };
    wireSpotHelp (bypassGainSlider, SpotHelpTexts::bypassGain);
    wireSpotHelp (processedGainSlider, SpotHelpTexts::processedGain);
    addAndMakeVisible (bypassGainSlider);
    addAndMakeVisible (processedGainSlider);
    bypassGainSlider.setLookAndFeel (sliderLookAndFeel.get());
    processedGainSlider.setLookAndFeel (sliderLookAndFeel.get());
    bypassGainSlider.sendLookAndFeelChange();
    processedGainSlider.sendLookAndFeelChange();

    // phaseInvert is not persisted: the button starts off with it.
    setUpToggleIcon (phaseInvertButton);
    phaseInvertButton.setToggleState (p.phaseInvert, juce::dontSendNotification);
    phaseInvertButton.onClick = [this] { processor.parameters.phaseInvert = phaseInvertButton.getToggleState(); };
    wireSpotHelp (phaseInvertButton, SpotHelpTexts::phaseInvert);
    addAndMakeVisible (phaseInvertButton);

    setUpToggleIcon (muteButton);
    muteButton.setToggleState (p.muteOut, juce::dontSendNotification);
    muteButton.onClick = [this] { processor.parameters.muteOut = muteButton.getToggleState(); };
    wireSpotHelp (muteButton, SpotHelpTexts::mute);
    addAndMakeVisible (muteButton);

    channelSelector.onClick = [this] (int, int)
    {
        const auto [col, row] = channelSelector.getSelected();
        // No selected column means stereo; otherwise the index counts two per row from 1, so
        // column 1 of row 1 gives 4.
        processor.parameters.outChannelMode = col < 0 ? (int) ChannelStereo : col + 2 * row + 1;
    };
    channelSelector.onHover = [this] (bool inside, int, int)
    { spotHelp.setSpotHelpMessage (inside ? SpotHelpTexts::channel : ""); };
    addAndMakeVisible (channelSelector);

    modeSelector.onStateChange = [this] (int, int col, int) { configureMeasurementEquipment (col, true); };
    modeSelector.onHover = [this] (bool inside, int col, int)
    {
        // Columns past the end of the help table get no text instead of reading outside it.
        const auto known = inside && juce::isPositiveAndBelow (col, (int) std::size (SpotHelpTexts::modes));
        spotHelp.setSpotHelpMessage (known ? SpotHelpTexts::modes[col] : "");
    };
    addAndMakeVisible (modeSelector);

    diagnosticLabel.onClick = [this] (bool leftButton)
    {
        // A left click resets the estimator's counters; any other click only requests an exchange
        // flush.
        if (leftButton)
            processor.latencyEstimator.requestCounterReset();
        else
            processor.flushExchangeRequest.store (true);
    };
    addAndMakeVisible (diagnosticLabel);

    addAndMakeVisible (analyzerExpandButton);

    readout = std::make_unique<MeasurementReadout> (processor, spotHelp);
    // Only the button's look follows the fixed polarity; with dontSendNotification its onClick
    // does not run here.
    readout->onPolarityFixed = [this] { phaseInvertButton.setToggleState (true, juce::dontSendNotification); };
    readout->addTo (*this);
}

void TavlinAudioProcessorEditor::wireMaintenanceControls()
{
    // The toggle mirrors bypassIngredients, which the diagram's output switch also flips in
    // mouseDown.
    bypassIngredientsToggle.setToggleState (processor.parameters.bypassIngredients, juce::dontSendNotification);
    bypassIngredientsToggle.onClick = [this] { processor.parameters.bypassIngredients = bypassIngredientsToggle.getToggleState(); };

    flushButton.onClick = [this]
    {
        processor.flushExchangeRequest.store (true);
        // The estimator is restarted for the current sample rate alongside the flush.
        processor.latencyEstimator.reset ((float) processor.getSampleRate());
    };

    dumpButton.onClick = [this] { processor.dumpRequest.store (true); };

    fineOffsetField.setValue (processor.latencyEstimator.getFineOffset(), false);
    fineOffsetField.onValueChange = [this] (int offset) { processor.latencyEstimator.swtichToFineMode (offset); };

    for (auto* c : std::initializer_list<juce::Component*> { &bypassIngredientsToggle, &flushButton, &dumpButton,
                                                              &fineOffsetField, &inputLevelLabel })
        addAndMakeVisible (c);
}

//==============================================================================
void TavlinAudioProcessorEditor::applyLatencyEntry (const juce::String& text)
{
    // The trailing run of digits, so that "L = 256" with only the number changed works too.
    int64_t value = 0, place = 1;
    // Digits are read backwards from the end, each worth ten times the previous. For "L = 256"
    // this adds 6, 50 and 200 for 256. Text that does not end in a digit passes 0.
    auto i = text.length();

    while (i > 0 && juce::CharacterFunctions::isDigit (text[i - 1]))
    {
        const auto digit = (int64_t) (text[i - 1] - '0');

        // A run too long for an int cannot be a latency.
        if (place > std::numeric_limits<int>::max() || (value += digit * place) > std::numeric_limits<int>::max())
            return;

        place *= 10;
        --i;
    }

    processor.useTypedLatency ((int) value);
}

juce::PopupMenu TavlinAudioProcessorEditor::createGainMatchMenu()
{
    // Each menu action is wrapped so it runs only while the editor still exists.
    const auto safe = juce::Component::SafePointer<TavlinAudioProcessorEditor> (this);
    const auto act = [safe] (auto f)
    {
        return [safe, f]
        {
            // The menu outlives the window when the host closes it while the menu is open.
            if (safe != nullptr)
                f (*safe);
        };
    };

    const bool contiguous = processor.parameters.gainMatchContiguousMode;
    const bool targetIsPost = processor.parameters.gainMatchTargetIsPost;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Contiguous Mode");
    // Starting contiguous mode also requests a reset, so matching begins from fresh values;
    // stopping requests nothing.
    menu.addItem (contiguous ? "Stop" : "Start", true, false, act ([] (TavlinAudioProcessorEditor& e)
    {
        auto& p = e.processor.parameters;
        p.gainMatchContiguousMode = ! p.gainMatchContiguousMode;

        if (p.gainMatchContiguousMode)
            e.processor.gainMatchResetRequest.store (true);
    }));
    // Reset can be picked only while contiguous mode runs.
    menu.addItem ("Reset ", contiguous, false, act ([] (TavlinAudioProcessorEditor& e)
    { e.processor.gainMatchResetRequest.store (true); }));
    menu.addSeparator();
    menu.addSectionHeader ("Target");
    // The ticks show the current target; picking either entry just sets gainMatchTargetIsPost.
    menu.addItem ("Bypassed ", true, ! targetIsPost, act ([] (TavlinAudioProcessorEditor& e)
    { e.processor.parameters.gainMatchTargetIsPost = false; }));
    menu.addItem ("Processed ", true, targetIsPost, act ([] (TavlinAudioProcessorEditor& e)
    { e.processor.parameters.gainMatchTargetIsPost = true; }));
    return menu;
}

juce::PopupMenu TavlinAudioProcessorEditor::createOutputSwitchMenu()
{
    const auto safe = juce::Component::SafePointer<TavlinAudioProcessorEditor> (this);
    const int mode = processor.parameters.outMixMode;

    juce::PopupMenu menu;

    for (const auto& [text, value] : { std::pair<const char*, int> { "Select", OutSelect },
                                       { "Diff ", OutDifference },
                                       { "Mix ", OutMix } })
    {
        // The init-capture copies the binding, since structured bindings cannot be captured by a
        // lambda before C++20. The entry matching the current mode is ticked.
        menu.addItem (text, true, mode == value, [safe, v = value]
        {
            if (safe == nullptr)
                return;

            safe->processor.parameters.outMixMode = v;
            safe->repaint();
        });
    }

    return menu;
}

//==============================================================================
bool TavlinAudioProcessorEditor::isDiagramElementEnabled (SignalFlowDiagram::HotSpot spot) const
{
    // none and any value not listed give false.
    switch (spot)
    {
        case SignalFlowDiagram::HotSpot::outputSwitch:
            return outputSwitchEnabled;
        case SignalFlowDiagram::HotSpot::inputSwitch:
            return inputSwitchEnabled;
        case SignalFlowDiagram::HotSpot::generatorIcon:
            return generatorIconEnabled;
        case SignalFlowDiagram::HotSpot::none:
            break;
    }

    return false;
}

void TavlinAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    // The pre instance's face shows no clickable diagram, so the mouse is ignored there.
    if (isPreFace())
        return;

    using SignalFlowDiagram::HotSpot;
    // Hit-testing takes the current scale, so the hot spots follow the scaled diagram.
    const auto spot = SignalFlowDiagram::hitTest (e.position, scale(), diagram);

    if (spot == HotSpot::none)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // A disabled hot spot still changes the cursor, to the not-permitted one, so the user sees it
    // cannot be clicked.
    if (isDiagramElementEnabled (spot))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (*notPermittedCursor);

    // The cursor updates always; help text only while spot help is on.
    if (! spotHelpShown)
        return;

    juce::String text;

    // The output switch's help depends on the current mix mode; any mode other than Difference or
    // Mix gets the Select text.
    if (spot == HotSpot::inputSwitch)
        text = SpotHelpTexts::inputSwitch;
    else if (spot == HotSpot::generatorIcon)
        text = SpotHelpTexts::generator;
    else if (processor.parameters.outMixMode == OutDifference)
        text = SpotHelpTexts::outputDifference;
    else if (processor.parameters.outMixMode == OutMix)
        text = SpotHelpTexts::outputMix;
    else
        text = SpotHelpTexts::outputSelect;

    spotHelp.setSpotHelpMessage (text);
}

void TavlinAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (isPreFace())
        return;

    using SignalFlowDiagram::HotSpot;
    const auto spot = SignalFlowDiagram::hitTest (e.position, scale(), diagram);
    auto& p = processor.parameters;

    // On the output switch a left click toggles bypassIngredients only in Select mode, and the
    // maintenance toggle is updated to match; a right click opens the mode menu in any mode. A
    // left click in Diff or Mix mode does nothing.
    if (spot == HotSpot::outputSwitch && outputSwitchEnabled)
    {
        if (e.mods.isLeftButtonDown() && p.outMixMode == OutSelect)
        {
            p.bypassIngredients = ! p.bypassIngredients;
            bypassIngredientsToggle.setToggleState (p.bypassIngredients, juce::dontSendNotification);
            repaint();
        }
        else if (e.mods.isRightButtonDown())
        {
            createOutputSwitchMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition());
        }
    }
    else if (spot == HotSpot::inputSwitch && inputSwitchEnabled && e.mods.isLeftButtonDown())
    {
        onInputSwitchClicked();
    }
    else if (spot == HotSpot::generatorIcon && generatorIconEnabled && e.mods.isLeftButtonDown())
    {
        // The generator panel may not be built, in which case the click does nothing.
        if (auto* panel = analyzer.signalGeneratorPanel.get())
        {
            panel->toFront (false);
            panel->setVisible (true);
        }
    }
}

void TavlinAudioProcessorEditor::onInputSwitchClicked()
{
    auto& p = processor.parameters;
    // The switch belongs to the current mode's shared settings, so each mode keeps its own
    // position.
    auto& shared = p.currentModeRecord().shared;
    shared.inputSwitchToSG = ! shared.inputSwitchToSG;

    // The value goes first, then the signal bit the pre instance takes it with.
    processor.signalPre (SignalInputSwitch, shared.inputSwitchToSG ? 1 : 0);
    repaint();
}

//==============================================================================
void TavlinAudioProcessorEditor::paintLatencyWarning (juce::Graphics& g)
{
    // Nothing is drawn while the latencies agree.
    if (! latencyMismatch)
        return;

    // Drawn in the button's own pixels, so the mark keeps its size at every scale.
    auto& p = processor.parameters;
    const auto& shared = p.currentModeRecord().shared;
    bool red = false;

    // The mark is red when the input switch feeds white noise from the generator, or, with the
    // switch off, in the spectrum or oscilloscope mode; in every other case it is grey.
    if (shared.inputSwitchToSG)
        red = shared.generatorSettings.sgType == SignalWhiteNoise;
    else
        red = p.analysisMode == AnalysisSpectrum || p.analysisMode == AnalysisOscilloscope;

    g.setColour (red ? juce::Colours::red : juce::Colours::grey);
    // A 12-pixel disc centred at (27, 6) with a white bar and dot inside forms an exclamation
    // mark.
    g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ 27.0f, 6.0f }));
    g.setColour (juce::Colours::white);
    g.fillRect (26.1f, 1.2f, 1.8f, 6.0f);
    g.fillEllipse (juce::Rectangle<float> (2.7f, 2.7f).withCentre ({ 27.0f, 9.6f }));
}

void TavlinAudioProcessorEditor::refreshDiagnostics()
{
    const auto& p = processor.parameters;
    const auto& estimator = processor.latencyEstimator;
    // Average, most likely and used latency, then the estimator's fine offset and interval, each
    // after its letter tag.
    const auto text = " I:" + juce::String (processor.latestAverageLatency.load()) + " M:"
                    + juce::String (processor.latestMostLikelyLatency.load()) + " U:" + juce::String (p.usedLatency)
                    + " R:" + juce::String (estimator.getFineOffset()) + " S:" + juce::String (estimator.getInterval());

    diagnosticLabel.setText (text, juce::dontSendNotification);
    // The text turns red while latencyMismatch is set, the same flag that shows the warning mark.
    diagnosticLabel.setColour (juce::Label::textColourId, latencyMismatch ? juce::Colours::red : juce::Colours::lightgreen);
}
