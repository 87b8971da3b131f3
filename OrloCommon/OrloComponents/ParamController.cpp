/*
 * Draws the knob and slider look used by RotarySliderTypeA. Rotary sliders get tick marks or an
 * arc, plus a pointer. Linear sliders get a thin track with a small rectangular thumb. Value
 * labels are drawn with a font shrunk to fit their width. getSliderLayout places the text box at
 * exactly its configured size and cuts the same width or height from the slider area; the draw
 * calls are then given that remaining area.
 */
#include "ParamController.h"

#include "TextDrawing.h"

#include <cmath>

namespace
{
// Turns an angle in radians, measured clockwise from the top, into a point. The quarter-turn shift
// moves zero from three o'clock to twelve. Example: angle 0 gives (centre.x, centre.y - radius).
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // Angles run clockwise from twelve o'clock, as the slider reports them.
    return { centre.x + radius * std::cos (angle - juce::MathConstants<float>::halfPi),
             centre.y + radius * std::sin (angle - juce::MathConstants<float>::halfPi) };
}

const juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

juce::Label* ParamController::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Only the font changes; colours and editing behaviour come from the base text box.
    label->setFont (juce::Font (15.0f));
    return label;
}

void ParamController::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is edited, its text editor shows the text, so only the background is
    // painted.
    if (label.isBeingEdited())
        return;

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // The font is only ever shrunk, never enlarged, so the text fits the inner width on one line.
    const auto font = fontFittingWidth (getLabelFont (label), label.getText(), (float) area.getWidth());

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    // The line count is how many font heights fit the area, with a minimum of 1.
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

juce::Slider::SliderLayout ParamController::getSliderLayout (juce::Slider& slider)
{
    // Unlike the framework's layout, no space is reserved for the knob: the box gets its full size.
    const auto textBoxPos = slider.getTextBoxPosition();
    const auto bounds = slider.getLocalBounds();
    const auto boxW = slider.getTextBoxWidth();
    const auto boxH = slider.getTextBoxHeight();

    juce::Slider::SliderLayout layout;

    if (textBoxPos != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
        {
            // A bar slider's value box covers the whole slider.
            layout.textBoxBounds = bounds;
        }
        else
        {
            // The box is centred on its free axis; the last branch is TextBoxBelow.
            layout.textBoxBounds.setSize (boxW, boxH);

            if (textBoxPos == juce::Slider::TextBoxLeft)
                layout.textBoxBounds.setPosition (0, (bounds.getHeight() - boxH) / 2);
            else if (textBoxPos == juce::Slider::TextBoxRight)
                layout.textBoxBounds.setPosition (bounds.getWidth() - boxW, (bounds.getHeight() - boxH) / 2);
            else if (textBoxPos == juce::Slider::TextBoxAbove)
                layout.textBoxBounds.setPosition ((bounds.getWidth() - boxW) / 2, 0);
            else
                layout.textBoxBounds.setPosition ((bounds.getWidth() - boxW) / 2, bounds.getHeight() - boxH);
        }
    }

    layout.sliderBounds = bounds;

    // The slider area loses exactly the box's width or height on the box's side, and keeps the
    // full bounds with NoTextBox. Example: 60 x 80 with a 60 x 20 box below gives a slider of 60 x
    // 60 at the top and the box at (0, 60).
    if (slider.isBar())
        layout.sliderBounds.reduce (1, 1);
    else if (textBoxPos == juce::Slider::TextBoxLeft)
        layout.sliderBounds.removeFromLeft (boxW);
    else if (textBoxPos == juce::Slider::TextBoxRight)
        layout.sliderBounds.removeFromRight (boxW);
    else if (textBoxPos == juce::Slider::TextBoxAbove)
        layout.sliderBounds.removeFromTop (boxH);
    else if (textBoxPos == juce::Slider::TextBoxBelow)
        layout.sliderBounds.removeFromBottom (boxH);

    return layout;
}

void ParamController::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    const bool horizontal = slider.isHorizontal();

    juce::Path track;

    if (horizontal)
    {
        track.startNewSubPath (fx, fy + fh / 2.0f);
        track.lineTo (fx + fw, fy + fh / 2.0f);
    }
    else
    {
        // The vertical track runs bottom to top. sliderPos is already a pixel position along the
        // track's axis, so the thumb is placed with it directly.
        track.startNewSubPath (fx + fw / 2.0f, fy + fh);
        track.lineTo (fx + fw / 2.0f, fy);
    }

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (track, roundStroke (3.0f));

    const auto thumbCentre = horizontal ? juce::Point<float> (sliderPos, fy + fh / 2.0f)
                                        : juce::Point<float> (fx + fw / 2.0f, sliderPos);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    // The thumb is 3 wide and 10 high in both orientations.
    g.fillRect (juce::Rectangle<float> (3.0f, 10.0f).withCentre (thumbCentre));
}

void ParamController::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    const auto interval = slider.getInterval();
    // Number of steps from min to max. Example: a range of 0 to 10 with interval 1 gives 10 steps
    // and 11 ticks. Interval 0 gives 0 steps.
    const auto steps = interval > 0.0 ? juce::roundToInt ((slider.getMaximum() - slider.getMinimum()) / interval) : 0;
    const auto ticks = steps + 1;
    const auto tickColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId).brighter (0.4f);
    const auto radius = (float) juce::jmin (width, height) / 2.0f;
    const auto centre = juce::Rectangle<int> (x, y, width, height).toFloat().getCentre();

    g.setColour (tickColour);

    // A continuous knob (no interval) has no positions to mark: it gets the arc.
    if (steps > 0 && ticks <= maxTicks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // Ticks are spread evenly, with the first at startAngle and the last at endAngle. Each
            // tick runs from 0.8 to 1.0 of the radius.
            const auto angle = startAngle + (endAngle - startAngle) / (float) steps * (float) i;
            juce::Path tick;
            tick.startNewSubPath (onCircle (centre, 0.8f * radius, angle));
            tick.lineTo (onCircle (centre, radius, angle));
            g.strokePath (tick, roundStroke (2.0f));
        }
    }
    else
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, 0.8f * radius, 0.8f * radius, 0.0f, startAngle, endAngle, true);
        g.strokePath (arc, roundStroke (3.0f));
    }

    juce::Path pointer;
    pointer.startNewSubPath (centre);
    // sliderPos is the value's 0 to 1 proportion here. The pointer therefore reaches the inner
    // ring at the matching angle along the arc.
    pointer.lineTo (onCircle (centre, 0.8f * radius, startAngle + sliderPos * (endAngle - startAngle)));
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.strokePath (pointer, roundStroke (3.0f));
}
