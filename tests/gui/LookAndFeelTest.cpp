/*
 * Renders and measures the look-and-feel classes. It checks font heights against the zoom and
 * control height, and counts tick marks on rotary knobs by sampling inked runs around a circle. It
 * also samples knob fill pixels, checks the text box layout, and measures disabled text and arrow
 * opacity. A final check makes sure each frequency grid label matches the value of its line. Each
 * drawing test paints directly into an ARGB image and inspects chosen pixels.
 */
#include "GuiTestHelpers.h"
#include "OrloComponents.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tavlin::test;

namespace
{
struct FontCase
{
    float scale;
    int height;
    float comboFont, buttonFont, labelFont;
};

std::ostream& operator<< (std::ostream& os, const FontCase& c) { return os << "scale " << c.scale << ", height " << c.height; }

class VandrelFonts : public testing::TestWithParam<FontCase>
{
};

TEST_P (VandrelFonts, FollowTheZoomUpToTheControlHeight)
{
    // The expected heights are the smaller of a fraction of the control height (0.85 for the
    // combo, 0.6 for the button, 0.8 for the label) and 16 times the scale. At scale 1 and height
    // 15, the combo gets 0.85 * 15 = 12.75. At scale 2 and height 40, the button gets 0.6 * 40 =
    // 24, while the combo and label stop at 32.
    const auto c = GetParam();
    VandrelLookAndFeel lf;
    lf.setScale (c.scale);

    juce::ComboBox box;
    box.setSize (100, c.height);
    juce::TextButton button;
    juce::Label label;
    label.setSize (100, c.height);

    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), c.comboFont);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, c.height).getHeight(), c.buttonFont);
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), c.labelFont);

    juce::Label text;
    lf.positionComboBoxText (box, text);
    // The text is inset by one pixel on each side vertically and keeps a width of 85 at every
    // height.
    EXPECT_EQ (text.getBounds(), juce::Rectangle<int> (1, 1, 85, c.height - 2));
    EXPECT_FLOAT_EQ (text.getFont().getHeight(), c.comboFont);
}

INSTANTIATE_TEST_SUITE_P (Scales, VandrelFonts,
                          testing::Values (FontCase { 1.0f, 15, 12.75f, 9.0f, 12.0f },
                                           FontCase { 1.0f, 40, 16.0f, 16.0f, 16.0f },
                                           FontCase { 2.0f, 40, 32.0f, 24.0f, 32.0f },
                                           FontCase { 2.0f, 100, 32.0f, 32.0f, 32.0f }));

// Counts separate inked runs along a circle between two angles (clockwise from twelve o'clock).
int countRunsOnCircle (const juce::Image& image, juce::Point<float> centre, float radius, float from, float to)
{
    // The circle is sampled at 2001 evenly spaced angles. A run is counted on each switch from
    // blank to inked, so a mark crossed by several samples counts once.
    int runs = 0;
    bool inside = false;

    for (int i = 0; i <= 2000; ++i)
    {
        const auto a = from + (to - from) * (float) i / 2000.0f;
        const auto x = centre.x + radius * std::sin (a);
        // Subtracting the cosine puts angle 0 at twelve o'clock and makes angles grow clockwise,
        // because image y grows downwards.
        const auto y = centre.y - radius * std::cos (a);
        const bool inked = isInked (image, (int) x, (int) y, 100);

        if (inked && ! inside)
            ++runs;

        inside = inked;
    }

    return runs;
}

struct TickCase
{
    double interval;
    int runsAtTickRadius; // between 0.8 R and R: one run per tick mark
    int runsAtArcRadius;  // at 0.8 R; -1: not checked (tick ends are rounded there)
};

std::ostream& operator<< (std::ostream& os, const TickCase& c) { return os << "interval " << c.interval; }

class ParamControllerKnob : public testing::TestWithParam<TickCase>
{
};

TEST_P (ParamControllerKnob, DrawsTickMarksUpToSixteenPositionsAndAnArcBeyond)
{
    // A range of 0..10 with step 1 has 11 positions and gets tick marks. Step 0.5 gives 21
    // positions, and step 0 is continuous; both get an arc. Sampling starts 0.05 rad before start
    // and ends 0.05 rad after end, so marks at the ends are not cut.
    const auto c = GetParam();
    ParamController lf;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 10.0, c.interval);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::darkred);
    // The transparent thumb keeps the inked pixels down to what the outline colour draws.
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);

    const float start = 1.2f * juce::MathConstants<float>::pi, end = 2.8f * juce::MathConstants<float>::pi;
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 200, 200, 0.5f, start, end, slider);
    }

    const juce::Point<float> centre (100.0f, 100.0f);
    EXPECT_EQ (countRunsOnCircle (image, centre, 90.0f, start - 0.05f, end + 0.05f), c.runsAtTickRadius);

    // A value of -1 skips the arc-radius check, where rounded tick ends would merge into runs.
    if (c.runsAtArcRadius >= 0)
    {
        EXPECT_EQ (countRunsOnCircle (image, centre, 80.0f, start - 0.05f, end + 0.05f), c.runsAtArcRadius);
    }
}

INSTANTIATE_TEST_SUITE_P (Ranges, ParamControllerKnob,
                          testing::Values (TickCase { 1.0, 11, -1 },  // 11 positions: ticks
                                           TickCase { 0.5, 0, 1 },    // 21 positions: arc
                                           TickCase { 0.0, 0, 1 }));  // continuous: arc

TEST (ParamController, TextBoxTakesExactlyItsConfiguredSize)
{
    ParamController lf;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 30);
    slider.setSize (60, 40);

    // The 80-wide box is centred over the 60-wide slider: (60 - 80) / 2 = -10. It sits at 40 - 30
    // = 10, which leaves the slider only the top 10 pixels.
    const auto layout = lf.getSliderLayout (slider);
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (-10, 10, 80, 30));
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 60, 10));
}

struct KnobFillCase
{
    const char* name;
    juce::Colour fill;
    juce::Colour expectedCentre;
    juce::Colour expectedRing; // at 0.55 of the radius, between the 0.5 and 0.6 discs
};

std::ostream& operator<< (std::ostream& os, const KnobFillCase& c) { return os << c.name; }

class VandrelKnob : public testing::TestWithParam<KnobFillCase>
{
};

TEST_P (VandrelKnob, TransparentFillLeavesThePlainDisc)
{
    const auto& c = GetParam();
    VandrelLookAndFeel lf;
    juce::Slider slider;
    slider.setColour (juce::Slider::rotarySliderFillColourId, c.fill);

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        // Pointer straight up, so the sampled points below the centre stay clear of it.
        lf.drawRotarySlider (g, 0, 0, 100, 100, 0.0f, 0.0f, 1.0f, slider);
    }

    // In the 100-pixel image the radius is 50. The points 27 and 40 pixels below the centre lie at
    // 0.54 and 0.8 of it, and (50, 10) lies on the upward pointer.
    EXPECT_TRUE (closeTo (image.getPixelAt (50, 50), c.expectedCentre)) << image.getPixelAt (50, 50).toString();
    EXPECT_TRUE (closeTo (image.getPixelAt (50, 50 + 27), c.expectedRing)) << image.getPixelAt (50, 77).toString();
    EXPECT_TRUE (closeTo (image.getPixelAt (50, 50 + 40), gGuiWhite));
    EXPECT_TRUE (closeTo (image.getPixelAt (50, 10), gCommonBG)) << "pointer from 0.6 r to r";
}

INSTANTIATE_TEST_SUITE_P (Fills, VandrelKnob,
                          testing::Values (KnobFillCase { "transparent", juce::Colours::transparentBlack, gGuiWhite, gGuiWhite },
                                           KnobFillCase { "red", juce::Colours::red, juce::Colours::red, gCommonBG }),
                          CaseName {});

TEST (VandrelToggle, DisabledTextIsDrawnAtHalfOpacity)
{
    VandrelLookAndFeel lf;

    auto maxTextAlpha = [&] (bool enabled)
    {
        juce::ToggleButton toggle ("MMMM");
        toggle.setLookAndFeel (&lf);
        toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        toggle.setSize (120, 20);
        toggle.setEnabled (enabled);

        const auto image = snapshot (toggle);
        toggle.setLookAndFeel (nullptr);

        // Text starts after the tick box: roundToInt (15 * 1.1) + 10 pixels.
        int maxAlpha = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 27; x < image.getWidth(); ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());

        return maxAlpha;
    };

    // Each call builds a new toggle, so the two measurements share no state.
    const auto enabledAlpha = maxTextAlpha (true);
    const auto disabledAlpha = maxTextAlpha (false);

    EXPECT_GE (enabledAlpha, 250);
    EXPECT_NEAR (disabledAlpha, enabledAlpha / 2, 3);
}

TEST (VandrelComboBox, ArrowFadesWhenDisabled)
{
    VandrelLookAndFeel lf;
    juce::ComboBox box;
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    box.setSize (100, 45);

    auto arrowAlpha = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 45, true);
        juce::Graphics g (image);
        lf.drawComboBox (g, 100, 45, false, 0, 0, 0, 0, box);
        // Arrow zone 85..95; the triangle's upper edge is wide, just above the centre.
        return image.getPixelAt (90, 20).getAlpha();
    };

    // The arrow alpha must be near 230 when enabled and near 51 when disabled, within 3.
    EXPECT_NEAR (arrowAlpha(), 230, 3);
    box.setEnabled (false);
    EXPECT_NEAR (arrowAlpha(), 51, 3);
}

TEST (Palette, FrequencyGridLabelsSitOnTheirLines)
{
    // Empty labels are skipped. A trailing "k" multiplies the parsed number by 1000, and the
    // result must equal the line's value exactly.
    for (size_t i = 0; i < std::size (log_xtick); ++i)
    {
        const juce::String label (log_xtick_l[i]);

        if (label.isEmpty())
            continue;

        const auto hz = label.getFloatValue() * (label.endsWith ("k") ? 1000.0f : 1.0f);
        EXPECT_EQ (hz, log_xtick[i]) << "label " << label;
    }
}
} // namespace
