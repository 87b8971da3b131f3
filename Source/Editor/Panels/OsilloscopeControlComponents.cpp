/*
 * Builds the oscilloscope's control panel and binds each control to a field of the analyzer
 * settings record for the processor's current analysis mode. Each knob is set up by setUpKnob with
 * a write function that converts the slider value, from milliseconds or decibels, into the stored
 * unit. Buttons and the trigger list write directly, and some also make the oscilloscope re-lay
 * out or take a new threshold. reflectParameterToGUI reads the record back without notifications,
 * converting units the other way, and resized arranges the framed groups from fixed unscaled
 * sizes.
 */
#include "OsilloscopeControlComponents.h"

#include "Core/PluginProcessor.h"
#include "Display/Osilloscope.h"
#include "Editor/SpotHelp.h"
#include "PanelScale.h"

#include <cmath>

namespace Help
{
const char* const ioToggle = "Switch input/output view display.";
const char* const incToggle =
    "Incremental Display Mode allows the signal to continuously display historical waveform data while updating only "
    "the most recent segments in real-time. This mode is useful when the display range is long-term (e.g., > 1 sec).";
const char* const normalMode = "Normal mode : Signal waveform is displayed as is.";
const char* const envelopeMode = "Envelope mode : Signal envelope is displayed. This works only for the periodical signal "
                                 "and with higher frequency e.g. > 500Hz.";
const char* const shift = "Horizontal position shift. This is not configurable when triggering is configured.";
const char* const range = "Horizontal display range.";
const char* const yOffset1 = "Vertical position of the processed signal display.";
const char* const yOffset2 = "Vertical position of the bypassed signal display.";
const char* const yExg1 = "Vertical scale of the processed signal display.";
const char* const yExg2 = "Vertical scale of the bypassed signal display.";
const char* const trigger =
    "Triggering condition for bypassed signal. Edge Upward: Triggered when the signal rise above the threshold. Edge "
    "Downward: Triggered when the signal fall below the threshold. First Non-Zero: Triggered when the signal becomes "
    "non-zero after at least 2 samples of exact 0 level. ";
const char* const thresh = "Set the trigger threshold level for edge trigger mode(upward and downward). Trigger is "
                           "applied for the bypassed signal.";
const char* const ioScale = "Scaling factor for the I-O view.";
} // namespace Help

namespace
{
// Three proportions, used for the knobs placed alone inside a frame: range, threshold and I-O
// scale.
const std::vector<float> framedKnob { 0.25f, 0.5f, 0.25f };
// Two values: the knob keeps its default proportions.
const std::vector<float> defaultKnob { 2.0f / 3.0f, 1.0f / 3.0f };

template <typename Control>
void wireHelp (Control& control, SpotHelpViewIF& help, const juce::String& text)
{
    control.onMouseEnterExit = [&help, text] (bool entered) { help.setSpotHelpMessage (entered ? text : juce::String()); };
}

// A gain of 2.0 gives about 6.02 dB and a gain of 1 gives 0 dB; stored linear gains are shown this
// way on the decibel knobs.
double toDecibels (float gain)
{
    return 20.0 * std::log10 ((double) gain);
}

// Inverse of toDecibels: -20 dB gives 0.1 and +20 dB gives 10.
float fromDecibels (double decibels)
{
    return (float) std::pow (10.0, decibels / 20.0);
}
} // namespace

OsilloscopeControlComponents::OsilloscopeControlComponents (TavlinAudioProcessor& owner, Osilloscope& scope,
                                                            SpeAnaOscilloParameter& settings, SpotHelpViewIF& help)
    : rangeKnob ("Range", 9, framedKnob, MarginPaddingSystem (0, 0)),
      yOffset1Knob ("Y offset #1", 9, defaultKnob, MarginPaddingSystem (0, 0)),
      yOffset2Knob ("Y offset #2", 9, defaultKnob, MarginPaddingSystem (0, 0)),
      yExg1Knob ("Y exg #1", 9, defaultKnob, MarginPaddingSystem (0, 0)),
      yExg2Knob ("Y exg #2", 9, defaultKnob, MarginPaddingSystem (0, 0)),
      threshKnob ("Thresh.", 9, framedKnob, MarginPaddingSystem (0, 0)),
      ioScaleKnob ("Scale", 9, framedKnob, MarginPaddingSystem (0, 0)),
      modeButton (1, 2,
                  { { waveFromModeSvg, (int) sizeof (waveFromModeSvg), 0.6f, 0.0f, 0.0f },
                    { envModeSvg, (int) sizeof (envModeSvg), 0.6f, 0.0f, 0.0f } },
                  0, 0, 5.0f, true, { juce::Colours::transparentBlack, orloOnColor }),
      processor (owner),
      oscilloscope (scope),
      parameter (settings),
      spotHelp (help)
{
    // Frames are added before the controls, so the controls added later lie above them.
    for (auto* frame : { &horizontalFrame, &verticalFrame, &triggerFrame, &modeFrame, &ioFrame, &incFrame })
        addAndMakeVisible (frame);

    // Range is shown in milliseconds and stored in seconds: 100 ms is stored as 0.1.
    setUpKnob (rangeKnob, 1.0, 6000.0, 100.0, 2, "ms", gGuiWhite, Help::range,
               [] (Record& r, double v) { r.scopeShowRangeSec = v / 1000.0; });
    // Half the knob's travel falls at 100 ms, which gives fine control of short ranges within 1 to
    // 6000 ms.
    rangeKnob.getSlider()->setSkewFactorFromMidPoint (100.0);
    // Replaces the reset set in setUpKnob, adding alt-click as a second way back to 100 ms.
    rangeKnob.getSlider()->setDoubleClickReturnValue (true, 100.0, juce::ModifierKeys::altModifier);

    // Each column click is turned by shift() into a sample step.
    shiftButtons.onClick = [this] (int col, int) { shift (col); };
    shiftButtons.onHover = [this] (bool inside, int, int) { spotHelp.setSpotHelpMessage (inside ? Help::shift : ""); };
    addAndMakeVisible (shiftButtons);

    setUpKnob (yOffset1Knob, -1.0, 1.0, 0.0, 2, {}, pluginABaseColor, Help::yOffset1,
               [] (Record& r, double v) { r.scopeYoffset1 = (float) v; });
    setUpKnob (yOffset2Knob, -1.0, 1.0, 0.0, 2, {}, pluginBBaseColor, Help::yOffset2,
               [] (Record& r, double v) { r.scopeYoffset2 = (float) v; });
    // The exg knobs show decibels but store linear gain: +6 dB is stored as about 2.0.
    setUpKnob (yExg1Knob, -20.0, 20.0, 0.0, 2, "dB", pluginABaseColor, Help::yExg1,
               [] (Record& r, double v) { r.scopeYexg1 = fromDecibels (v); });
    setUpKnob (yExg2Knob, -20.0, 20.0, 0.0, 2, "dB", pluginBBaseColor, Help::yExg2,
               [] (Record& r, double v) { r.scopeYexg2 = fromDecibels (v); });
    // Besides being stored, the threshold is also passed to the oscilloscope at once.
    setUpKnob (threshKnob, -1.0, 1.0, 0.0, 2, {}, gGuiWhite, Help::thresh,
               [this] (Record& r, double v)
               {
                   r.scopeEdgeTriggerThreshold = (float) v;
                   oscilloscope.changeThresh ((float) v);
               });
    // One decimal place, where the other knobs show two.
    setUpKnob (ioScaleKnob, -20.0, 20.0, 0.0, 1, "dB", gGuiWhite, Help::ioScale,
               [] (Record& r, double v) { r.ioViewScale = fromDecibels (v); });

    triggerModeBox.addItem ("None", 1);
    triggerModeBox.addItem ("Edge Upward", 2);
    triggerModeBox.addItem ("Edge Downward", 3);
    triggerModeBox.addItem ("First Non-Zero", 4);
    // The selected id is stored as is, so 1 means no trigger; reflectParameterToGUI then enables
    // the shift buttons only for id 1.
    triggerModeBox.onChange = [this]
    {
        currentRecord().scopeTriggerMode = triggerModeBox.getSelectedId();
        // The shift buttons follow the trigger mode at once.
        reflectParameterToGUI();
    };
    wireHelp (triggerModeBox, spotHelp, Help::trigger);
    addAndMakeVisible (triggerModeBox);

    for (auto* label : { &positionLabel, &scaleLabel })
    {
        label->setFont (juce::Font (9.0f));
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
    }

    modeButton.setLookAndFeel (nullptr);
    modeButton.onStateChange = [this] (int state, int, int row)
    {
        // Only state 1 writes; other states are ignored. Row 1 selects the envelope mode and row 0
        // the normal mode.
        if (state != 1)
            return;

        currentRecord().scopeLongTermMode = row == 1;
        // The oscilloscope re-lays out after each change of display mode.
        oscilloscope.resized();
    };
    modeButton.onHover = [this] (bool inside, int, int row)
    { spotHelp.setSpotHelpMessage (! inside ? "" : row == 1 ? Help::envelopeMode : Help::normalMode); };
    addAndMakeVisible (modeButton);

    incToggle.onClick = [this]
    {
        currentRecord().incrementalDisplayMode = incToggle.getToggleState();
        oscilloscope.resized();
    };
    wireHelp (incToggle, spotHelp, Help::incToggle);
    addAndMakeVisible (incToggle);

    ioToggle.onClick = [this]
    {
        currentRecord().showIOview = ioToggle.getToggleState();
        oscilloscope.resized();
    };
    wireHelp (ioToggle, spotHelp, Help::ioToggle);
    addAndMakeVisible (ioToggle);
}

OsilloscopeControlComponents::~OsilloscopeControlComponents() = default;

void OsilloscopeControlComponents::setUpKnob (RotarySliderTypeA& knob, double min, double max, double initial, int decimals,
                                              const juce::String& suffix, juce::Colour fill, const juce::String& help,
                                              std::function<void (Record&, double)> write)
{
    auto& slider = *knob.getSlider();
    // Range first, then the initial value without notification, so creating the knob writes
    // nothing into the record.
    slider.setRange (min, max);
    slider.setValue (initial, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, initial, juce::ModifierKeys());
    slider.setNumDecimalPlacesToDisplay (decimals);
    slider.setTextValueSuffix (suffix);
    slider.setColour (juce::Slider::rotarySliderFillColourId, fill);
    // Drawn by the window's look-and-feel.
    slider.setLookAndFeel (nullptr);
    // The record is resolved on each change, so the knob writes into the mode current at that
    // moment; write is moved into the lambda, which then owns it.
    slider.onValueChange = [this, &slider, write = std::move (write)] { write (currentRecord(), slider.getValue()); };
    wireHelp (knob, spotHelp, help);
    addAndMakeVisible (knob);
}

OsilloscopeControlComponents::Record& OsilloscopeControlComponents::currentRecord()
{
    return parameter.recordFor (processor.parameters.analysisMode.load());
}

void OsilloscopeControlComponents::shift (int column)
{
    // One per cent of the shown range, at least one sample.
    const auto step = juce::jmax (1, (int) (currentRecord().scopeShowRangeSec * oscilloscope.getSampleRate() / 100.0));

    // Column 0 adds the step and any other column subtracts it; the steps accumulate in the shared
    // atomic counter.
    if (column == 0)
        parameter.pendingScopeSteps.fetch_add (step);
    else
        parameter.pendingScopeSteps.fetch_sub (step);
}

void OsilloscopeControlComponents::reflectParameterToGUI()
{
    const auto& r = currentRecord();

    // Shifting is allowed only with no trigger (id 1), as the shift help text says.
    if (r.scopeTriggerMode == 1)
        shiftButtons.activateAll();
    else
        shiftButtons.deactivateAll();

    // Each value is converted back to its knob's unit: seconds to milliseconds and linear gains to
    // decibels.
    rangeKnob.getSlider()->setValue (1000.0 * r.scopeShowRangeSec, juce::dontSendNotification);
    triggerModeBox.setSelectedId (r.scopeTriggerMode, juce::dontSendNotification);
    threshKnob.getSlider()->setValue (r.scopeEdgeTriggerThreshold, juce::dontSendNotification);
    yExg1Knob.getSlider()->setValue (toDecibels (r.scopeYexg1), juce::dontSendNotification);
    yExg2Knob.getSlider()->setValue (toDecibels (r.scopeYexg2), juce::dontSendNotification);
    yOffset1Knob.getSlider()->setValue (r.scopeYoffset1, juce::dontSendNotification);
    yOffset2Knob.getSlider()->setValue (r.scopeYoffset2, juce::dontSendNotification);
    ioScaleKnob.getSlider()->setValue (20.0f * std::log10 (r.ioViewScale), juce::dontSendNotification);

    modeButton.select (0, r.scopeLongTermMode ? 1 : 0, false);

    ioToggle.setToggleState (r.showIOview, juce::dontSendNotification);
    incToggle.setToggleState (r.incrementalDisplayMode, juce::dontSendNotification);

    // The panel is laid out again after every read-back.
    resized();
}

void OsilloscopeControlComponents::resized()
{
    const auto ui = panelScale (*this);
    const auto row = (int) (20.0f * ui);
    const auto knob = (int) (60.0f * ui);
    // At a scale of 1 the sizes are row 20, knob 60, small 45 and labelH 7, since 7.5 truncates.
    const auto small = (int) (knob * 0.75);
    const auto labelH = (int) (knob * 0.25 * 0.5);
    const auto parts = FancyFrame::getFramePartsTotalHeight (ui);
    constexpr int gap = 2;

    auto area = getLocalBounds().reduced (2);

    const auto splitBand = [gap] (juce::Rectangle<int> band)
    {
        // For a band 200 wide, the left half gets 99, the gap 2, and the right the remaining 99.
        auto left = band.removeFromLeft ((int) ((double) band.getWidth() / 2.0 - gap / 2.0));
        band.removeFromLeft (gap);
        return std::make_pair (left, band);
    };

    // Mode and incremental display | horizontal range and shift.
    auto [modeSide, horizontalSide] = splitBand (area.removeFromTop (row + knob + parts));
    // The mode frame takes two thirds of the side's height; after a gap, the incremental toggle
    // frame takes the rest.
    modeFrame.setBounds (modeSide.removeFromTop ((int) ((double) modeSide.getHeight() / 3.0 * 2)));
    modeButton.setBounds (modeFrame.getInnerRegion());
    modeSide.removeFromTop (gap);
    incFrame.setBounds (modeSide);
    incToggle.setBounds (incFrame.getInnerRegion().reduced (1, 0));

    horizontalFrame.setBounds (horizontalSide);
    auto horizontal = horizontalFrame.getInnerRegion();
    shiftButtons.setBounds (horizontal.removeFromTop (row));
    rangeKnob.setBounds (horizontal.removeFromTop (knob));

    // Position and scale of A and B: each caption has a row of its own above its knobs, which
    // give up the difference so that the frame keeps its height.
    area.removeFromTop (gap);
    // The height fits two caption rows and two knob rows plus the frame parts. At scale 1,
    // captionH is 12 and pairH is 40, so the two groups use 104, the same as 2 × 45 + 2 × 7.
    verticalFrame.setBounds (area.removeFromTop (2 * small + 2 * labelH + parts));
    auto vertical = verticalFrame.getInnerRegion();
    // Half of the frame's inside, so that the right knob stays inside the frame.
    const auto half = vertical.getWidth() / 2;
    const auto captionH = (int) (12.0f * ui);
    // Each knob pair gives up the caption's height, so a caption and its pair together take small
    // + labelH.
    const auto pairH = small + labelH - captionH;

    const auto knobPair = [&vertical, half, captionH, pairH] (juce::Label& label, RotarySliderTypeA& left, RotarySliderTypeA& right)
    {
        label.setBounds (vertical.removeFromTop (captionH));
        auto pair = vertical.removeFromTop (pairH);
        left.setBounds (pair.removeFromLeft (half));
        right.setBounds (pair.removeFromLeft (half));
    };
    knobPair (positionLabel, yOffset1Knob, yOffset2Knob);
    knobPair (scaleLabel, yExg1Knob, yExg2Knob);

    // Trigger | input-versus-output view.
    area.removeFromTop (gap);
    auto [triggerSide, ioSide] = splitBand (area.removeFromTop (knob + row + parts));
    // The trigger list is as narrow as half the panel: its longer labels take two lines.
    const auto framed = [row, knob] (FancyFrame& frame, juce::Rectangle<int> bounds, juce::Component& top, juce::Component& below)
    {
        // The top control takes one and a half rows, 30 at scale 1, and the knob below takes the
        // remaining 50 of knob + row.
        const auto tall = row * 3 / 2;
        frame.setBounds (bounds);
        auto inner = frame.getInnerRegion();
        top.setBounds (inner.removeFromTop (tall).reduced (2));
        below.setBounds (inner.removeFromTop (knob + row - tall));
    };
    framed (triggerFrame, triggerSide, triggerModeBox, threshKnob);
    framed (ioFrame, ioSide, ioToggle, ioScaleKnob);
}

void OsilloscopeControlComponents::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.brighter (0.1f));
}
