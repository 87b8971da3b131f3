/*
 * Checks the small drawing helpers and widgets by rendering them into images and then counting or
 * sampling pixels with countInked, isInked, closeTo, countColour and snapshot. Parameterised
 * suites pass case structs through GetParam. Each struct has an operator<< so gtest prints a short
 * label in failure messages. The line-break tests use a fixed layout of 20-pixel lines with
 * 10-pixel gaps. The box tests compare rectangles against margins and padding worked out by hand.
 * The remaining tests call mouse, click and toggle methods on widgets directly, then check the
 * callbacks they fire or the pixels they paint.
 */
#include "GuiTestHelpers.h"
#include "OrloComponents.h"

#include <gtest/gtest.h>

using namespace tavlin::test;

namespace
{
// One line-break case: '/' in text marks a line break, heading is drawn only when non-empty, and
// lines is the number of drawn lines expected, which also fixes the expected returned height at
// lines * 30.
struct CRCase
{
    const char* name;
    const char* text;
    const char* heading;
    int lines;
};

// Prints only the case name, so gtest shows a short label instead of dumping the struct's bytes.
std::ostream& operator<< (std::ostream& os, const CRCase& c) { return os << c.name; }

class TextWithLineBreaks : public testing::TestWithParam<CRCase>
{
};

// Lines of 20 pixels with gaps of 10: line i occupies rows 30 i ... 30 i + 19.
TEST_P (TextWithLineBreaks, DrawsOneLinePerSlashAndReturnsTheHeightUsed)
{
    const auto& c = GetParam();
    // A headed case draws its text from x = 40, and the heading band checked below is columns 0 to
    // 39.
    const int headingWidth = 40;
    juce::Image image (juce::Image::ARGB, 300, 150, true);
    int used = 0;
    {
        // The Graphics context lives in its own block, so it is finished with before the image
        // pixels are read.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (18.0f);
        // 20 and 10 are the line height and the gap, giving a pitch of 30 per line; the expected
        // height and every band below are multiples of that pitch.
        used = drawTestWithSpecifiedCR (c.text, g, image.getBounds(), juce::Justification::centredLeft, 20, 10,
                                        c.heading, headingWidth);
    }

    // For "a/b" this is 2 * 30 = 60. The trailing slash in "WWW/" adds no line, so that case
    // expects 30, and the empty text expects 0.
    EXPECT_EQ (used, c.lines * 30);

    const bool hasHeading = juce::String (c.heading).isNotEmpty();
    const auto textLeft = hasHeading ? headingWidth : 0;

    // Four bands cover rows 0 to 119, one more than the largest case needs, so a line drawn past
    // the expected count shows up as ink in an extra band.
    for (int line = 0; line < 4; ++line)
    {
        const juce::Rectangle<int> textBand (textLeft, line * 30, 300 - textLeft, 20);
        EXPECT_EQ (countInked (image, textBand) > 0, line < c.lines) << "line " << line;

        const juce::Rectangle<int> gapBand (0, line * 30 + 21, 300, 8);
        EXPECT_EQ (countInked (image, gapBand), 0) << "gap after line " << line;

        if (hasHeading)
        {
            EXPECT_EQ (countInked (image, { 0, line * 30, headingWidth, 20 }) > 0, line == 0)
                << "heading only beside the first line, line " << line;
        }
    }
}

// The withHeading case has a single slash, so the long sentence becomes two lines, both starting
// right of the 40-pixel heading column.
INSTANTIATE_TEST_SUITE_P (
    Texts, TextWithLineBreaks,
    testing::Values (CRCase { "twoLines", "a/b", "", 2 },
                     CRCase { "trailingSlash", "WWW/", "", 1 },
                     CRCase { "empty", "", "", 0 },
                     CRCase { "withHeading", "Choose the 'pre' instance type/and specify the group number.", "1. ", 2 }),
    CaseName {});

// "a//b" holds an empty middle line. Band 30 to 49 must stay blank, and "b" still lands at 60 to
// 79, which shows the empty line keeps its 30-pixel pitch.
TEST (TextWithLineBreaks, EmptyMiddleLineLeavesItsBandBlank)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // {} and 0 give no heading and a zero-width heading column.
    drawTestWithSpecifiedCR ("a//b", g, image.getBounds(), juce::Justification::centredLeft, 20, 10, {}, 0);

    EXPECT_EQ (countInked (image, { 0, 30, 200, 20 }), 0);
    EXPECT_GT (countInked (image, { 0, 60, 200, 20 }), 0);
}

TEST (VerticalText, ReadsBottomToTopInsideItsArea)
{
    juce::Image image (juce::Image::ARGB, 40, 200, true);
    {
        juce::Graphics g (image);
        // The 40 by 200 area is tall and narrow, and eight wide glyphs make the run of ink long
        // enough for the ratio check below.
        drawVerticalText (g, "WWWWWWWW", juce::Rectangle<float> (0, 0, 40, 200), juce::Colours::white,
                          juce::Font (20.0f));
    }

    // The bounds start outside the image, so the first inked pixel sets all four; maxY stays -1 if
    // nothing was drawn.
    int minY = 200, maxY = -1, minX = 40, maxX = -1;

    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 40; ++x)
            if (isInked (image, x, y, 64))
            {
                minY = juce::jmin (minY, y);
                maxY = juce::jmax (maxY, y);
                minX = juce::jmin (minX, x);
                maxX = juce::jmax (maxX, x);
            }

    // Stops the test before the ratio check when nothing was drawn, since the extents would then
    // still be their start values.
    ASSERT_GE (maxY, 0);
    // Checks orientation only: the inked box must be more than three times as tall as it is wide,
    // e.g. a 120-row run passes with 39 columns (117) but fails with 40 (120).
    EXPECT_GT (maxY - minY, 3 * (maxX - minX)) << "the text runs along the tall side";
}

// border is input shrunk by margin on every side, and content is border shrunk again by padding.
struct BoxCase
{
    int margin, padding;
    juce::Rectangle<int> input, border, content;
};

std::ostream& operator<< (std::ostream& os, const BoxCase& c) { return os << "margin " << c.margin << ", padding " << c.padding; }

class MarginPadding : public testing::TestWithParam<BoxCase>
{
};

TEST_P (MarginPadding, BordersAndContentShrinkByMarginThenPadding)
{
    const auto& c = GetParam();
    const MarginPaddingSystem box (c.margin, c.padding);

    // For margin 3 and padding 1 on (10, 20, 30, 40): the border starts at 13, 23 with size 30 - 6
    // = 24 by 34, and the content starts one further in at 14, 24 with size 22 by 32.
    EXPECT_EQ (box.getBorderBox (c.input), c.border);
    EXPECT_EQ (box.getContentBox (c.input), c.content);
}

// The zero case checks that no margin and no padding return the input unchanged.
INSTANTIATE_TEST_SUITE_P (Boxes, MarginPadding,
                          testing::Values (BoxCase { 2, 2, { 0, 0, 100, 50 }, { 2, 2, 96, 46 }, { 4, 4, 92, 42 } },
                                           BoxCase { 0, 0, { 5, 7, 10, 10 }, { 5, 7, 10, 10 }, { 5, 7, 10, 10 } },
                                           BoxCase { 3, 1, { 10, 20, 30, 40 }, { 13, 23, 24, 34 }, { 14, 24, 22, 32 } }));

TEST (MarginPadding, SidesAreIndependent)
{
    // Starts from all zeros, then sets single sides directly on the public fields.
    MarginPaddingSystem box (0, 0);
    box.marginLeft = 10;
    box.paddingTop = 5;
    box.paddingBottom = 1;

    // Only the left margin (10), top padding (5) and bottom padding (1) apply: x 10, width 100 -
    // 10 = 90, y 5, height 50 - 5 - 1 = 44. The right side stays at the edge.
    EXPECT_EQ (box.getContentBox ({ 0, 0, 100, 50 }), juce::Rectangle<int> (10, 5, 90, 44));
}

TEST (Badge, EmptyTextDrawsOnlyTheBackground)
{
    const auto bg = juce::Colours::darkblue, fg = juce::Colours::yellow;

    // Builds a fresh badge for each text, so both snapshots share size and colours and differ only
    // in the text.
    auto render = [&] (const juce::String& text)
    {
        Badge badge (text, bg, fg);
        badge.setSize (60, 20);
        return snapshot (badge);
    };

    const auto empty = render ({});
    const auto withText = render ("A/B");
    const auto area = juce::Rectangle<int> (60, 20);

    // No pixel of the empty badge comes near the text colour.
    EXPECT_EQ (countColour (empty, fg, 60), 0);
    // Every solidly inked pixel in the 60 by 20 area must match the background, so nothing else is
    // painted opaquely.
    EXPECT_EQ (countColour (empty, bg, 2), countInked (empty, area, 250)) << "every solid pixel is background";
    EXPECT_TRUE (closeTo (empty.getPixelAt (30, 10), bg));
    // The corner pixel is not solid, because the badge background has a rounded corner.
    EXPECT_FALSE (isInked (empty, 0, 0, 200)) << "rounded corner";

    // "A/B" must leave pixels in the text colour, which shows the empty case passes because it has
    // no text and not because text is never drawn.
    EXPECT_GT (countColour (withText, fg, 60), 0);
}

struct SVGCase
{
    const char* name;
    // Whether a separate shape is passed for the toggled-on state; both shapes are the same
    // square.
    bool withOnPath;
    bool toggled;
    juce::Colour expected;
};

std::ostream& operator<< (std::ostream& os, const SVGCase& c) { return os << c.name; }

class SVGButtonIcon : public testing::TestWithParam<SVGCase>
{
};

TEST_P (SVGButtonIcon, ShowsTheIconInTheColourOfItsState)
{
    const auto& c = GetParam();
    juce::Path square, onShape;
    // Both paths are the same 10 by 10 square, so the cases differ only in whether the on data
    // reaches the button.
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    onShape.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    // The paths are written into memory streams, and the button gets raw pointers into them; the
    // streams live until the end of the test.
    juce::MemoryOutputStream normalData, onData;
    square.writePathToStream (normalData);
    onShape.writePathToStream (onData);

    SVGButton button ("Icon", static_cast<const unsigned char*> (normalData.getData()), (int) normalData.getDataSize(),
                      c.withOnPath ? static_cast<const unsigned char*> (onData.getData()) : nullptr,
                      (int) onData.getDataSize(), juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                      juce::Colours::white);
    button.setClickingTogglesState (true);
    // As the editor does for its toggles: only the icon shows the state.
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button.setToggleState (c.toggled, juce::dontSendNotification);
    button.setSize (40, 40);

    const auto image = snapshot (button);
    // Prints the sampled colour on failure.
    EXPECT_TRUE (closeTo (image.getPixelAt (20, 20), c.expected)) << image.getPixelAt (20, 20).toString();
    EXPECT_FALSE (isInked (image, 1, 1)) << "edge indent of 4 and no background";
}

// The on colour replaces white only when the button is toggled and no on path was given; with an
// on path the toggled icon stays white.
INSTANTIATE_TEST_SUITE_P (States, SVGButtonIcon,
                          testing::Values (SVGCase { "off", false, false, juce::Colours::white },
                                           SVGCase { "onWithoutOnPath", false, true, orloOnColor },
                                           SVGCase { "onWithOnPath", true, true, juce::Colours::white }),
                          CaseName {});

TEST (SVGButton, PaintsBackgroundOutlineAndOverlay)
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    juce::MemoryOutputStream data;
    square.writePathToStream (data);

    SVGButton button ("Icon", static_cast<const unsigned char*> (data.getData()), (int) data.getDataSize(), nullptr, 0,
                      juce::Colours::blue, juce::Colours::red, juce::Colours::white);
    button.setSize (40, 40);
    int overlays = 0;
    // Draws one green pixel on the top edge. Finding it green after painting shows the overlay is
    // drawn over the background and outline, and the count shows it ran exactly once for one
    // snapshot.
    button.onPaintOverlay = [&] (juce::Graphics& g, bool, bool)
    {
        ++overlays;
        g.setColour (juce::Colours::green);
        g.fillRect (20, 1, 1, 1);
    };

    const auto image = snapshot (button);
    EXPECT_TRUE (closeTo (image.getPixelAt (0, 20), juce::Colours::red));
    EXPECT_TRUE (closeTo (image.getPixelAt (2, 20), juce::Colours::blue));
    EXPECT_TRUE (closeTo (image.getPixelAt (20, 1), juce::Colours::green));
    EXPECT_EQ (overlays, 1);

    juce::ModifierKeys seen;
    button.onClicked = [&] (const juce::ModifierKeys& m) { seen = m; };
    // clicked is called directly with the shift modifier, and onClicked must receive those same
    // modifiers.
    button.clicked (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (seen.isShiftDown());
}

TEST (RotarySliderTypeA, UsesRatiosOnlyWhenThreeAreGiven)
{
    struct Case
    {
        std::vector<float> ratios;
        int labelHeight, textBoxHeight;
    };

    // With two ratios or none, the 100-pixel-tall knob gets a 25-pixel label and a 25-pixel text
    // box. Three ratios 0.5, 0.3 and 0.2 give 0.5 * 100 = 50 and 0.2 * 100 = 20.
    for (const auto& c : { Case { { 0.5f, 0.3f }, 25, 25 }, Case { { 0.5f, 0.3f, 0.2f }, 50, 20 }, Case { {}, 25, 25 } })
    {
        // 9 is the label font height, checked below in every case.
        RotarySliderTypeA knob ("Level[dB]", 9, c.ratios, MarginPaddingSystem (0, 0));
        knob.setSize (80, 100);

        EXPECT_EQ (knob.getLabel()->getHeight(), c.labelHeight);
        EXPECT_EQ (knob.getSlider()->getTextBoxHeight(), c.textBoxHeight);
        // The text box spans the full 80-pixel width, and with zero margin and padding the slider
        // reaches the knob's bottom edge at 100.
        EXPECT_EQ (knob.getSlider()->getTextBoxWidth(), 80);
        EXPECT_EQ (knob.getSlider()->getBounds().getBottom(), 100);
        EXPECT_FLOAT_EQ (knob.getLabel()->getFont().getHeight(), 9.0f);
    }
}

TEST (RotarySliderTypeA, ConvertsThroughTheOwnersCallbacks)
{
    RotarySliderTypeA knob ("Interval");
    auto& slider = *knob.getSlider();
    slider.setRange (100.0, 6000.0, 100.0);

    EXPECT_EQ (knob.getLabel()->getFont().getHeight(), 15.0f) << "font height 0 picks the default";
    // With a step of 100, the default text for 500 has no decimals.
    EXPECT_EQ (slider.getTextFromValue (500.0), "500");

    // Assigning these converters on the slider changes what getTextFromValue and getValueFromText
    // return: 500 becomes "500ms", and "300" becomes 600.
    slider.textFromValue = [] (double v) { return juce::String ((int) v) + "ms"; };
    slider.valueFromText = [] (const juce::String& t) { return t.getDoubleValue() * 2.0; };

    EXPECT_EQ (slider.getTextFromValue (500.0), "500ms");
    EXPECT_EQ (slider.getValueFromText ("300"), 600.0);
}

TEST (MouseEnterExit, WidgetsReportEnterThenExit)
{
    Badge badge ("B", juce::Colours::black, juce::Colours::white);
    SliderEx slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    ComboBoxEx combo;
    RotarySliderTypeA knob ("Knob");

    // Each entry pairs the component that receives the events with a setter that installs its
    // onMouseEnterExit. For the knob, the events go to its inner slider while the callback sits on
    // the knob itself.
    std::vector<std::pair<juce::Component*, std::function<void (std::function<void (bool)>)>>> widgets {
        { &badge, [&] (auto f) { badge.onMouseEnterExit = f; } },
        { &slider, [&] (auto f) { slider.onMouseEnterExit = f; } },
        { &combo, [&] (auto f) { combo.onMouseEnterExit = f; } },
        { knob.getSlider(), [&] (auto f) { knob.onMouseEnterExit = f; } },
    };

    for (auto& [component, assign] : widgets)
    {
        std::vector<bool> seen;
        // Records true for enter and false for exit, so the expected order is {true, false}.
        assign ([&] (bool entered) { seen.push_back (entered); });

        component->mouseEnter (mouseAt (*component, {}));
        component->mouseExit (mouseAt (*component, {}));

        EXPECT_EQ (seen, (std::vector<bool> { true, false })) << component->getName();
    }
}

TEST (LabelClickable, ReportsWhichButtonPressed)
{
    LabelClickable label;
    std::vector<bool> presses;
    // The flag is true for a left-button press and false for a right-button press.
    label.onClick = [&] (bool left) { presses.push_back (left); };

    label.mouseDown (mouseAt (label, {}, {}, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    label.mouseDown (mouseAt (label, {}, {}, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));

    EXPECT_EQ (presses, (std::vector<bool> { true, false }));
}

TEST (ShapeButtons, ExpansionArrowPointsByToggleState)
{
    ExpansionButton button;
    button.setSize (40, 40);

    // Arrow of radius 8 around (20, 20): its tip is on the right when collapsed, on the left when open.
    const auto collapsed = snapshot (button);
    button.setToggleState (true, juce::dontSendNotification);
    const auto expanded = snapshot (button);

    // Collapsed: the point 4 pixels right of centre is white and the point 5 pixels left of it is
    // not; expanded reverses both.
    EXPECT_TRUE (closeTo (collapsed.getPixelAt (24, 20), juce::Colours::white));
    EXPECT_FALSE (closeTo (collapsed.getPixelAt (15, 20), juce::Colours::white));
    EXPECT_TRUE (closeTo (expanded.getPixelAt (15, 20), juce::Colours::white));
    EXPECT_FALSE (closeTo (expanded.getPixelAt (24, 20), juce::Colours::white));
    // The top-left corner is not solid but the top-right corner is, so only the left side is
    // rounded.
    EXPECT_FALSE (isInked (collapsed, 0, 0, 200)) << "rounded left corner";
    EXPECT_TRUE (isInked (collapsed, 39, 0, 250)) << "square right corner";
}
} // namespace
