/*
 * Edits the signal generator settings held in the current mode's shared record, and sends that
 * whole shared record to the processor after each edit. Each control writes through settings() and
 * then calls publish(); reflectParameterToGUI goes the other way without notifications, so loading
 * values publishes nothing. The layout and which controls are enabled depend on the selected
 * signal type, so a type change lays the panel out again. Wave files come from an asynchronous
 * chooser and must pass WaveFileCheck before they are stored.
 */
#include "SignalGeneratorEditor.h"

#include "Core/PluginProcessor.h"
#include "Editor/SpotHelp.h"
#include "PanelScale.h"

namespace
{
// Each knob's range, value and callbacks live on its inner slider.
RotarySliderTypeA::InnerRotarySlider& sliderOf (RotarySliderTypeA& knob)
{
    return *knob.getSlider();
}
} // namespace

SignalGeneratorEditor::SignalGeneratorEditor (TavlinAudioProcessor& owner, SpotHelpViewIF& help)
    : frequencyKnob ("Freq[Hz]", 9, { 0.25f, 0.5f, 0.25f }, MarginPaddingSystem (0, 0)),
      levelKnob ("Level[dB]", 9, { 0.25f, 0.5f, 0.25f }, MarginPaddingSystem (0, 0)),
      intervalKnob ("Interval", 9, { 0.25f, 0.5f, 0.25f }, MarginPaddingSystem (0, 0)),
      closeButton ("Close", closeButtonSVGData, (int) sizeof (closeButtonSVGData), nullptr, 0, juce::Colours::transparentBlack,
                   juce::Colours::transparentBlack, juce::Colours::white),
      processor (owner),
      spotHelp (help)
{
    typeSelector.addItem ("OFF", SignalOff);
    typeSelector.addItem ("Sine", SignalSine);
    typeSelector.addItem ("White Noise", SignalWhiteNoise);
    typeSelector.addItem ("2 Step Sine", SignalTwoStepSine);
    typeSelector.addItem ("File", SignalWaveFile);
    // resized follows because the load button shows only for the file type.
    typeSelector.onChange = [this]
    {
        settings().sgType = typeSelector.getSelectedId();
        publish();
        resized();
    };
    typeSelector.onMouseEnterExit = [this] (bool entered)
    { spotHelp.setSpotHelpMessage (entered ? "Signal type of generated signal." : ""); };
    addAndMakeVisible (typeSelector);

    setUpKnob (frequencyKnob, 10.0, 20000.0, 0.01, 2, "Hz", "Frequncy of generated signal.",
               [this] (double v) { settings().frequency = v; });
    // Puts 1000 Hz at the knob's middle on the 10 to 20000 Hz range.
    sliderOf (frequencyKnob).setSkewFactorFromMidPoint (1000.0);
    // The knob shows decibels, but the record holds a linear gain: -20 dB is stored as 0.1, and
    // reflectParameterToGUI converts it back.
    setUpKnob (levelKnob, -100.0, 0.0, 0.1, 1, "dB", "Level of generated signal.",
               [this] (double v) { settings().level = std::pow (10.0, v / 20.0); });
    // Shown in milliseconds and stored in seconds, so 1500 ms becomes 1.5.
    setUpKnob (intervalKnob, 100.0, 6000.0, 100.0, 0, "ms", "Repeat interval in sec.",
               [this] (double v) { settings().repeatIntervalSec = v / 1000.0; });

    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    loadButton.setTooltip ("Choose a file");
    loadButton.onClick = [this] { chooseFile(); };
    addChildComponent (loadButton);

    // Asynchronous, with this panel as the associated component; there is no callback, since a
    // refusal only informs.
    showMessage = [this] (const juce::String& message)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::NoIcon)
                                          .withMessage (message)
                                          .withButton ("Close")
                                          .withAssociatedComponent (this),
                                      nullptr);
    };

    // Fills the controls from the current record straight away.
    reflectParameterToGUI();
}

SignalGeneratorEditor::~SignalGeneratorEditor() = default;

void SignalGeneratorEditor::setUpKnob (RotarySliderTypeA& knob, double min, double max, double step, int decimals,
                                       const juce::String& suffix, const juce::String& help,
                                       std::function<void (double)> write)
{
    auto& slider = sliderOf (knob);
    slider.setRange (min, max, step);
    slider.setNumDecimalPlacesToDisplay (decimals);
    slider.setTextValueSuffix (suffix);
    slider.setColour (juce::Slider::rotarySliderFillColourId, gGuiWhite);
    // Drawn by the window's look-and-feel, like every other control of the panel.
    slider.setLookAndFeel (nullptr);
    // Writes first and then publishes, so the record that is sent already holds the new value.
    slider.onValueChange = [this, &slider, write = std::move (write)]
    {
        write (slider.getValue());
        publish();
    };
    // help is copied into the lambda, so the caller's string may go away.
    knob.onMouseEnterExit = [this, help] (bool entered) { spotHelp.setSpotHelpMessage (entered ? help : juce::String()); };
    addAndMakeVisible (knob);
}

SignalGeneratorParameter& SignalGeneratorEditor::settings()
{
    // Each analysis mode has its own record, so an edit goes to whichever mode is current when the
    // control moves.
    return processor.parameters.currentModeRecord().shared.generatorSettings;
}

void SignalGeneratorEditor::publish()
{
    processor.publishSharedParam (processor.parameters.currentModeRecord().shared);
}

void SignalGeneratorEditor::reflectParameterToGUI()
{
    const auto& p = settings();
    typeSelector.setSelectedId (p.sgType, juce::dontSendNotification);
    sliderOf (frequencyKnob).setValue (p.frequency, juce::dontSendNotification);
    // 20 times log10 of the stored gain, so 0.1 shows as -20 dB.
    sliderOf (levelKnob).setValue (20.0 * std::log10 (p.level), juce::dontSendNotification);
    sliderOf (intervalKnob).setValue (p.repeatIntervalSec * 1000.0, juce::dontSendNotification);

    // Only an absolute path names a file; a relative or empty path, or a file that no longer
    // exists, leaves the button showing its prompt.
    const juce::File file (juce::File::isAbsolutePath (p.getFilename()) ? p.getFilename() : juce::String());
    loadButton.setButtonText (file.existsAsFile() ? file.getFileName() : juce::String ("Choose a file"));

    // Lays the panel out again for a type that may have changed, once the panel sits in a parent.
    if (getParentComponent() != nullptr)
        resized();
}

WaveFileCheck::Outcome SignalGeneratorEditor::loadFile (const juce::File& file)
{
    // A refused file returns its outcome after the message, leaving the stored filename and the
    // button text as they were.
    const auto check = WaveFileCheck::check (file);

    if (check.outcome != WaveFileCheck::accepted)
    {
        if (showMessage)
            showMessage (check.getMessage());

        return check.outcome;
    }

    settings().setFilename (file.getFullPathName());
    publish();
    loadButton.setButtonText (file.getFileName());
    return check.outcome;
}

// The chooser is kept in a member so it outlives this call while the dialog is open; a new choice
// replaces the earlier chooser.
void SignalGeneratorEditor::chooseFile()
{
    // JUCE uses zenity or kdialog when one is installed and its own dialog otherwise, so no
    // desktop portal is needed.
    fileChooser = std::make_unique<juce::FileChooser> ("Select a Wave file to play...", juce::File(), "*.wav");
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = juce::Component::SafePointer<SignalGeneratorEditor> (this)] (const juce::FileChooser& chooser)
                              {
                                  const auto chosen = chooser.getResult();

                                  // The SafePointer drops the result if the panel was deleted in
                                  // the meantime; a cancelled dialog gives an empty File, which is
                                  // ignored.
                                  if (safe != nullptr && chosen != juce::File())
                                      safe->loadFile (chosen);
                              });
}

// Stacks the header row with the close button, then the type selector, then the load button for
// the file type only, then a row of three equal knobs; each height is in design units times the
// scale.
void SignalGeneratorEditor::resized()
{
    const auto s = panelScale (*this);
    const auto type = settings().sgType;
    auto area = getLocalBounds().reduced (4);

    auto header = area.removeFromTop ((int) (20.0f * s));
    closeButton.setBounds (header.removeFromRight ((int) (20.0f * s)));

    area.reduce (4, 4);
    typeSelector.setBounds (area.removeFromTop ((int) (20.0f * s)));

    const auto isFile = type == SignalWaveFile;
    loadButton.setVisible (isFile);

    if (isFile)
    {
        area.removeFromTop (2);
        loadButton.setBounds (area.removeFromTop ((int) (20.0f * s)));
    }

    auto row = area.removeFromTop ((int) (60.0f * s));
    const auto third = row.getWidth() / 3;
    levelKnob.setBounds (row.removeFromLeft (third));
    frequencyKnob.setBounds (row.removeFromLeft (third));
    intervalKnob.setBounds (row);

    // Frequency applies only to tone-like types and the interval only to types that repeat; level
    // applies to every type.
    const auto repeats = type == SignalWaveFile || type == SignalTwoStepSine || type == SignalImpulseTrain;
    frequencyKnob.setEnabled (type != SignalWaveFile && type != SignalWhiteNoise && type != SignalImpulseTrain);
    intervalKnob.setEnabled (repeats);
    levelKnob.setEnabled (true);
}

void SignalGeneratorEditor::paint (juce::Graphics& g)
{
    // Paints a nearly opaque rounded panel with a darker title bar clipped to its corners, 20
    // design units high like the header row in resized.
    const auto s = panelScale (*this);
    auto area = getLocalBounds().reduced (4).toFloat();

    g.setColour (gCommonBG.withAlpha (0.98f));
    g.fillRoundedRectangle (area, 4.0f);

    juce::Path outline;
    outline.addRoundedRectangle (area, 4.0f);
    g.reduceClipRegion (outline);

    const auto header = area.removeFromTop (20.0f * s);
    g.setColour (gCommonBG.darker (0.4f).withAlpha (0.98f));
    g.fillRect (header);

    g.setColour (gGuiWhite);
    g.setFont (15.0f * s);
    g.drawText ("Signal Generator", header.reduced (5.0f), juce::Justification::centred, true);
}
