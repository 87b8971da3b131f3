// Renders the whole widget kit, in its states, into widget-gallery.png so a reader can look at it.
// The file goes to TAVLIN_GALLERY_DIR when set, else to the working directory (build-*/tests).

#include "GuiTestHelpers.h"
#include "OrloComponents.h"
#include "OrloComponents/IconShapes.h"
#include "Plot/PathMaker.h"
#include "Plot/TwoDCanvas.h"

#include <BinaryData.h>
#include <OrloBinaryData.h>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace tavlin::test;

namespace
{
// Lays out one instance of each widget, with some forced into hover, pressed, toggled or disabled
// states. paint then adds the text helpers, a colour palette, a plot and two embedded images, so a
// single 960 by 700 snapshot shows them all.
class Gallery : public juce::Component
{
public:
    Gallery()
    {
        lf.setScale (1.0f);
        // Children without their own look and feel inherit it from this parent.
        setLookAndFeel (&lf);
        setSize (960, 700);

        // Adds the child, sets its bounds and records a caption 16 pixels above it. The caption is
        // at least 140 wide so that short widgets get readable text: the 20-wide upDown still gets
        // a 140-wide caption area at y 24.
        auto place = [this] (juce::Component& c, int x, int y, int w, int h, const juce::String& caption)
        {
            addAndMakeVisible (c);
            c.setBounds (x, y, w, h);
            captions.push_back ({ caption, { x, y - 16, juce::jmax (w, 140), 14 } });
        };

        // Segmented buttons.
        place (modes, 20, 40, 360, 26, "ContiguousTextRadioButton");
        place (modesHovered, 400, 40, 360, 26, "hover on cell 2");
        // mouseEnter is called directly. x 230 on the 360-wide strip of four labels falls in its
        // third quarter (180 to 270).
        modesHovered.mouseEnter (mouseAt (modesHovered, { 230.0f, 10.0f }));
        place (modesDisabled, 20, 100, 360, 26, "deactivateAll (not drawn)");
        modesDisabled.deactivateAll();
        place (grid, 400, 100, 160, 52, "2 x 2, deselect allowed");
        place (commands, 580, 100, 180, 26, "ContiguousTextButton (hover)");
        commands.mouseEnter (mouseAt (commands, { 90.0f, 10.0f }));
        place (svgModes, 790, 40, 40, 80, "SVG radio");
        place (upDown, 860, 40, 20, 40, "UpDown (up pressed)");
        // The press at (10, 5) is in the upper half of the 20 by 40 control. No mouseUp follows,
        // so the press is left in place when the snapshot is taken.
        upDown.mouseDown (mouseAt (upDown, { 10.0f, 5.0f }, { 10.0f, 5.0f }));

        // Value fields.
        place (groupBox, 20, 190, 120, 26, "IntegerValueComboBox");
        groupBox.setSelectedId (3, juce::dontSendNotification);
        place (disabledBox, 160, 190, 120, 26, "disabled");
        disabledBox.setSelectedId (1, juce::dontSendNotification);
        // Disabled only after an item is selected, so the disabled box shows text.
        disabledBox.setEnabled (false);
        place (field, 300, 190, 100, 26, "TextEditorWithMinMaxInt");
        place (stepper, 440, 190, 100, 26, "... WithUpDownButton");

        // Small widgets.
        place (badgeA, 580, 190, 40, 20, "Badge");
        place (badgeB, 630, 190, 40, 20, "");
        place (emptyBadge, 680, 190, 40, 20, "");
        place (downTri, 740, 190, 26, 26, "DownTri");
        place (downTriOn, 770, 190, 26, 26, "");
        downTriOn.setToggleState (true, juce::dontSendNotification);
        place (expander, 820, 190, 26, 60, "Expansion");
        place (expanderOn, 860, 190, 26, 60, "");
        expanderOn.setToggleState (true, juce::dontSendNotification);

        // The x position moves 40 per icon, a 32-pixel button plus an 8-pixel gap; off buttons go
        // on the row at y 290 and on buttons on the row at y 326.
        int x = 20;

        for (const auto& icon : embeddedIcons)
        {
            // The OwnedArray takes ownership of each added button and deletes it with the gallery.
            auto* off = icons.add (new SVGButton (icon.name, icon.data, icon.size, nullptr, 0,
                                                  juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                                                  juce::Colours::white));
            auto* on = icons.add (new SVGButton (icon.name, icon.data, icon.size, nullptr, 0,
                                                 gCommonBG.brighter (0.05f), juce::Colours::grey, juce::Colours::white));
            // As in the SVGButtonIcon cases, a transparent background-on colour leaves the icon
            // and outline to show the toggled state.
            on->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
            on->setToggleState (true, juce::dontSendNotification);
            // Only the first icon carries the caption text; the others pass an empty caption.
            place (*off, x, 290, 32, 32, x == 20 ? "SVGButton: every icon, off / on (no on path) with outline" : "");
            place (*on, x, 326, 32, 32, "");
            x += 40;
        }

        place (knobTicks, 20, 400, 90, 110, "RotarySliderTypeA 0..10 step 1");
        knobTicks.getSlider()->setRange (0.0, 10.0, 1.0);
        knobTicks.getSlider()->setValue (4.0, juce::dontSendNotification);
        knobTicks.drawFrame = true;
        place (knobArc, 200, 400, 90, 110, "step 0.5 (arc)");
        knobArc.getSlider()->setRange (0.0, 10.0, 0.5);
        knobArc.getSlider()->setValue (7.0, juce::dontSendNotification);

        // Both knobs get a grey outline, so they differ only in step size, value and drawFrame.
        for (auto* k : { &knobTicks, &knobArc })
            k->getSlider()->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::grey);

        place (vandrelKnob, 340, 400, 60, 60, "Vandrel knob");
        vandrelKnob.setColour (juce::Slider::rotarySliderFillColourId, pluginABaseColor);
        vandrelKnob.setValue (0.3);
        place (plainKnob, 420, 400, 60, 60, "transparent fill");
        plainKnob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
        plainKnob.setValue (0.8);
        place (disabledKnob, 500, 400, 60, 60, "disabled");
        disabledKnob.setEnabled (false);
        place (toggle, 580, 400, 150, 22, "ToggleButton");
        toggle.setToggleState (true, juce::dontSendNotification);
        place (toggleDisabled, 580, 440, 150, 22, "disabled");
        toggleDisabled.setEnabled (false);
        place (linear, 760, 400, 180, 24, "SliderEx");
        place (clickable, 760, 450, 180, 22, "LabelClickable");
        clickable.setText ("click me", juce::dontSendNotification);
    }

    // Clears the look and feel before lf, a member, is destroyed, so this component no longer
    // refers to it.
    ~Gallery() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (gCommonBG);
        g.setFont (11.0f);
        g.setColour (gAnalyzerTextColor);

        for (const auto& [text, area] : captions)
            g.drawText (text, area, juce::Justification::centredLeft, true);

        // Text helpers.
        g.setColour (gGuiWhite);
        g.setFont (14.0f);
        drawTestWithSpecifiedCR ("Choose the 'pre' instance type/and specify the group number.", g, { 20, 560, 400, 60 },
                                 juce::Justification::centredLeft, 18, 4, "1. ", 24);
        // Drawn into a narrow 20 by 140 strip, the same shape the VerticalText test uses.
        drawVerticalText (g, "drawVerticalText", juce::Rectangle<float> (430, 540, 20, 140), gAnalyzerTextColor,
                          juce::Font (12.0f));

        // Palette.
        const std::pair<const char*, juce::Colour> swatches[] {
            { "BG", gCommonBG }, { "BGHi", gCommonBGHighlighted }, { "Default", gComponentDefaultBG },
            { "White", gGuiWhite }, { "A", pluginABaseColor }, { "A light", pluginALightColor },
            { "A alt", pluginAAltColor }, { "B", pluginBBaseColor }, { "B light", pluginBLightColor },
            { "B alt", pluginBAltColor }, { "on", orloOnColor },
        };

        // Each swatch is 36 wide with its label below, at a pitch of 42.
        int x = 20;

        for (const auto& [name, colour] : swatches)
        {
            g.setColour (colour);
            g.fillRect (x, 640, 36, 20);
            g.setColour (gAnalyzerTextColor);
            g.setFont (10.0f);
            g.drawText (name, x, 662, 40, 12, juce::Justification::centredLeft);
            x += 42;
        }

        paintPlot (g, { 470, 540, 300, 140 });

        // Both images are decoded from embedded data on every paint.
        g.drawImageAt (juce::ImageFileFormat::loadFrom (OrloBinaryData::logohorizontal_png,
                                                        (size_t) OrloBinaryData::logohorizontal_pngSize),
                       600, 490);
        g.drawImageAt (juce::ImageFileFormat::loadFrom (BinaryData::NotPermittedIcon_png,
                                                        (size_t) BinaryData::NotPermittedIcon_pngSize),
                       800, 600);
    }

private:
    // A burst that grows from a flat line into a dense waveform: polyline, then polygons.
    static void paintPlot (juce::Graphics& g, juce::Rectangle<int> area)
    {
        const TwoDCanvas canvas (Axis (area.getX(), area.getRight(), 0.0f, 1.0f, false, 1),
                                 Axis (area.getBottom(), area.getY(), -1.0f, 1.0f, false, 1),
                                 Axis (area.getBottom(), area.getY(), -1.0f, 1.0f, false, 1));

        g.setColour (gAnalyzerTickLineColor);
        g.drawRect (area);
        // A reference line at the value 0, mapped through the canvas.
        g.drawHorizontalLine ((int) canvas.getY (0.0f), (float) area.getX(), (float) area.getRight());

        juce::Path line, fill;
        PathMaker maker (line, fill);
        // Each column takes 64 samples and keeps only their lowest and highest y, so fast
        // oscillation inside one column becomes a vertical span.
        const int samplesPerColumn = 64;

        for (int column = 0; column < area.getWidth(); ++column)
        {
            // Start at the extremes, so the first sample sets both bounds.
            auto lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();

            for (int i = 0; i < samplesPerColumn; ++i)
            {
                // t runs from 0 at the left to just under 1: with width 300, the last sample is
                // (299 * 64 + 63) / 19200.
                const auto t = (float) (column * samplesPerColumn + i) / (float) (area.getWidth() * samplesPerColumn);
                // Below t 0.3 this is a slow sine of amplitude 0.2. After that it is a fast sine
                // whose amplitude 0.8 * (1 - t) shrinks, e.g. 0.4 at t 0.5.
                const auto v = t < 0.3f ? 0.2f * std::sin (t * 20.0f) : 0.8f * std::sin (t * 3000.0f) * (1.0f - t);
                lo = juce::jmin (lo, canvas.getY (v));
                hi = juce::jmax (hi, canvas.getY (v));
            }

            // Bins hold pixels; rounding makes the slow part single-valued columns (a polyline).
            const Bin bin (std::round (lo), std::round (hi), 0.0f);
            // The x coordinate is the column's left edge as a fraction of the width.
            maker.add (canvas.getX ((float) column / (float) area.getWidth()), bin);
        }

        maker.close();
        g.setColour (pluginBLightColor);
        g.fillPath (fill);
        g.setColour (pluginABaseColor);
        // The fill is painted first and the line stroked over it, so the outline stays visible.
        g.strokePath (line, juce::PathStrokeType (graphStrokeWidth));
    }

    VandrelLookAndFeel lf;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;

    ContiguousTextRadioButton modes { 4, 1, { "Spectrum", "Scope", "Freq Resp", "Dynamics" }, 0, 0, 5.0f, false };
    ContiguousTextRadioButton modesHovered { 4, 1, { "Spectrum", "Scope", "Freq Resp", "Dynamics" }, 1, 0, 5.0f, false };
    ContiguousTextRadioButton modesDisabled { 4, 1, { "Spectrum", "Scope", "Freq Resp", "Dynamics" }, 0, 0, 5.0f, false };
    ContiguousTextRadioButton grid { 2, 2, { "L", "R", "M", "S" }, 1, 1, 5.0f, true };
    ContiguousTextButton commands { 3, 1, { "Undo", "Reset", "Redo" }, 5.0f };
    ContiguousSVGRadioButton svgModes { 1, 2,
                                        { { waveFromModeSvg, (int) sizeof (waveFromModeSvg), 0.6f, 0.0f, 0.0f },
                                          { envModeSvg, (int) sizeof (envModeSvg), 0.6f, 0.0f, 0.0f } },
                                        0, 0, 5.0f, true,
                                        ContiguousSVGRadioButton::DrawProp (juce::Colours::transparentBlack, orloOnColor) };
    UpDownButtons upDown { 2.0f };

    IntegerValueComboBox groupBox { 1, 8, "Group ", "", true };
    IntegerValueComboBox disabledBox { 1, 8, "", " ch", true };
    TextEditorWithMinMaxInt field { 0, 100, 10, "", "ms" };
    // Starts at 42 with a " %" suffix, so the stepper shows a value other than its minimum.
    TextEditorWithMinMaxIntWithUpDownButton stepper { 0, 100, 42, "", " %" };

    Badge badgeA { "A", pluginABaseColor, juce::Colours::black };
    Badge badgeB { "B", pluginBBaseColor, juce::Colours::white };
    Badge emptyBadge { {}, gCommonBGHighlighted, juce::Colours::white };
    DownTriButton downTri, downTriOn;
    ExpansionButton expander, expanderOn;
    juce::OwnedArray<SVGButton> icons;

    // Three ratios are given, so they control the label and text box split.
    RotarySliderTypeA knobTicks { "Steps", 13, { 0.2f, 0.6f, 0.2f } };
    RotarySliderTypeA knobArc { "Fine", 13, { 0.2f, 0.6f, 0.2f } };
    juce::Slider vandrelKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider plainKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider disabledKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::ToggleButton toggle { "Contiguous" }, toggleDisabled { "Disabled" };
    SliderEx linear { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    LabelClickable clickable;
};

TEST (WidgetGallery, RendersEveryWidgetIntoAPng)
{
    Gallery gallery;
    const auto image = snapshot (gallery);

    // An unset or empty variable falls back to the working directory.
    const auto dir = juce::SystemStats::getEnvironmentVariable ("TAVLIN_GALLERY_DIR", {});
    const auto file = (dir.isNotEmpty() ? juce::File (dir) : juce::File::getCurrentWorkingDirectory())
                          .getChildFile ("widget-gallery.png");
    // JUCE's FileOutputStream appends to an existing file, so the old image is deleted first.
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The size check is the only automated content check.
    EXPECT_GT (file.getSize(), 10000);
    std::cout << "widget gallery: " << file.getFullPathName() << std::endl;
}
} // namespace
