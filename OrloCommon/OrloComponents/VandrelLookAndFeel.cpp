/*
 * Implements the editor's look-and-feel: the palette set in the constructor, fonts capped by the
 * zoom scale and by the component's height, and custom drawing for combo boxes, rotary knobs and
 * toggle buttons. Fonts pass through fontFittingWidth or fontFittingArea, so text that would not
 * fit is made smaller rather than squeezed or cut. Toggle sizing and drawing share two helpers, so
 * the width changeToggleButtonWidthToFitText sets matches the area drawToggleButton draws into.
 * The subclass keeps all of this but gives slider text boxes a fixed background and no outline.
 */
#include "VandrelLookAndFeel.h"

#include "TextDrawing.h"

#include <cmath>
#include <juce_gui_extra/juce_gui_extra.h>

VandrelLookAndFeel::VandrelLookAndFeel()
{
    // The scheme must be applied first: setColourScheme resets every colour id.
    auto scheme = getCurrentColourScheme();
    scheme.setUIColour (ColourScheme::widgetBackground, gCommonBG);
    scheme.setUIColour (ColourScheme::windowBackground, gCommonBG);
    setColourScheme (scheme);

    // Outline colours below are made fully transparent rather than left out, so code that still
    // strokes an outline, as drawComboBox does, paints nothing visible.
    setColour (juce::TextButton::buttonColourId, gComponentDefaultBG);
    setColour (juce::TextButton::buttonOnColourId, gCommonBGHighlighted);
    setColour (juce::ComboBox::buttonColourId, gComponentDefaultBG);
    setColour (juce::ComboBox::backgroundColourId, gComponentDefaultBG);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::black.withAlpha (0.0f));
    setColour (juce::PopupMenu::backgroundColourId, gComponentDefaultBG);
    setColour (juce::TextEditor::backgroundColourId, gComponentDefaultBG);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::black.withAlpha (0.0f));
    setColour (juce::ListBox::backgroundColourId, gComponentDefaultBG);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::trackColourId, gCommonBGHighlighted);
    setColour (juce::Slider::backgroundColourId, gCommonBGHighlighted);
    setColour (juce::Slider::thumbColourId, juce::Colours::white);
    setColour (juce::TreeView::backgroundColourId, gComponentDefaultBG);
    setColour (juce::TreeView::selectedItemBackgroundColourId, gCommonBGHighlighted);
    setColour (juce::ColourSelector::backgroundColourId, gCommonBG);
    setColour (juce::AlertWindow::backgroundColourId, gCommonBG);
}

juce::Font VandrelLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The height is the smaller of 16 points times the zoom and 85 % of the box height; at scale
    // 1.5 a 20-pixel box gives min (24, 17) = 17.
    return juce::Font (juce::jmin (16.0f * scale, (float) box.getHeight() * 0.85f));
}

juce::Font VandrelLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const juce::Font font (juce::jmin (16.0f * scale, (float) buttonHeight * 0.6f));
    // The framework's button text keeps this much room on each side.
    const auto corner = juce::jmin (button.getWidth(), button.getHeight()) / 2;
    const auto indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), 2 + corner / 2);
    return fontFittingWidth (font, button.getButtonText(), (float) (button.getWidth() - 2 * indent));
}

juce::Font VandrelLookAndFeel::getLabelFont (juce::Label& label)
{
    const juce::Font font (juce::jmin (16.0f * scale, (float) label.getHeight() * 0.8f));
    // Fitting uses the area inside the label's border, not its full bounds.
    return fontFittingArea (font, label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()));
}

void VandrelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label leaves one pixel at the top, bottom and left, and stops 15 pixels short of the
    // right edge, where drawComboBox's arrow zone begins.
    label.setBounds (1, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    // Text that does not fit goes onto a second line where there is room, never squeezed; the
    // arrow's zone already keeps it off the right edge.
    label.setMinimumHorizontalScale (1.0f);
    label.setBorderSize ({ 1, 3, 1, 1 });
}

void VandrelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    // A combo box inside a ChoicePropertyComponent gets square corners; every other one a 3-pixel
    // radius.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<int> boxBounds (0, 0, width, height);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (boxBounds.toFloat(), cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // Inset by half a pixel so that the 1-pixel stroke stays within the box's bounds.
    g.drawRoundedRectangle (boxBounds.toFloat().reduced (0.5f, 0.5f), cornerSize, 1.0f);

    // The arrow zone is 10 pixels wide, starting 15 pixels from the right edge, which leaves a
    // 5-pixel margin.
    const juce::Rectangle<int> arrowZone (width - 15, 0, 10, height);
    // The arrow scales with the height: a 27-pixel box gives r = 6. Its two upper corners lie r
    // from the centre at angle a above the horizontal and its apex r below the centre, so it
    // points down.
    const auto r = (float) arrowZone.getHeight() / 4.5f;
    const auto a = 0.5235983333333333f;
    const auto c = arrowZone.getCentre().toFloat();

    juce::Path arrow;
    arrow.addTriangle (c.x - r * std::cos (a), c.y - r * std::sin (a),
                       c.x + r * std::cos (a), c.y - r * std::sin (a),
                       c.x, c.y + r);

    // A disabled box draws its arrow at alpha 0.2 instead of 0.9.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.fillPath (arrow);
}

void VandrelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    const auto centre = juce::Rectangle<int> (x, y, width, height).toFloat().getCentre();
    // Sizing to the shorter side keeps the knob round in an area that is not square.
    const auto d = (float) juce::jmin (width, height);

    const auto dim = gGuiWhite.darker (0.4f);
    auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);

    if (! slider.isEnabled())
        fill = dim;

    auto circle = [&] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    g.setColour (slider.isEnabled() ? gGuiWhite : dim);
    g.fillEllipse (circle (d));

    // A transparent fill leaves the plain disc: knobs without a value ring.
    if (fill.getAlpha() != 0)
    {
        // The background ring at 60 % of the diameter and the fill at 50 % leave a band 5 % of the
        // diameter wide on each side of the value disc.
        g.setColour (gCommonBG);
        g.fillEllipse (circle (0.6f * d));
        g.setColour (fill);
        g.fillEllipse (circle (0.5f * d));
    }

    // sliderPos runs from 0 to 1 across startAngle ... endAngle. Subtracting half pi makes angle 0
    // point straight up, because screen y grows downwards: angle 0 gives dx = 0, dy = -1.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const auto r = d / 2.0f;
    const auto dx = std::cos (angle - juce::MathConstants<float>::halfPi);
    const auto dy = std::sin (angle - juce::MathConstants<float>::halfPi);

    g.setColour (gCommonBG);
    // The pointer runs from the rim inward to 60 % of the radius, which is the edge of the
    // background ring.
    g.drawLine (centre.x + r * dx, centre.y + r * dy, centre.x + 0.6f * r * dx, centre.y + 0.6f * r * dy, 2.0f);
}

namespace
{
// The toggle's tick is as wide as its text is tall, plus 10 %; the text starts 10 pixels after
// the tick and keeps 2 from the right edge.
float toggleFontSize (const juce::ToggleButton& button, float scale)
{
    // At scale 1 a 24-pixel button gets min (15, 18) = 15 points.
    return juce::jmin (15.0f * scale, (float) button.getHeight() * 0.75f);
}

int toggleTextInset (float fontSize)
{
    // A 14-point font gives round (15.4) = 15, plus 10, for an inset of 25.
    return juce::roundToInt (fontSize * 1.1f) + 10;
}
} // namespace

void VandrelLookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto fontSize = toggleFontSize (button, scale);
    const auto text = juce::Font (fontSize).getStringWidthFloat (button.getButtonText());
    // The width adds the inset, the text width rounded up, the 2-pixel right margin that
    // drawToggleButton trims, and one pixel more: an inset of 25 and text 40.3 wide give 25 + 41 +
    // 3 = 69.
    button.setSize (toggleTextInset (fontSize) + (int) std::ceil (text) + 2 + 1, button.getHeight());
}

void VandrelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto fontSize = toggleFontSize (button, scale);
    const auto tickWidth = fontSize * 1.1f;
    // This uses the same inset and right margin as changeToggleButtonWidthToFitText, so a button
    // sized there shows its text at full size.
    const auto textArea = button.getLocalBounds().withTrimmedLeft (toggleTextInset (fontSize)).withTrimmedRight (2);

    // The tick box is square, 4 pixels from the left edge and centred vertically.
    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    // On a button narrower than changeToggleButtonWidthToFitText would make it, the font shrinks
    // so that the text stays whole on one line.
    g.setFont (fontFittingWidth (juce::Font (fontSize), button.getButtonText(), (float) textArea.getWidth()));
    g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centredLeft, 1);
}

VandrelLookAndFeelForNonTransComboBoxSlider::VandrelLookAndFeelForNonTransComboBoxSlider (juce::Colour background)
    : textBoxBackground (background)
{
}

juce::Label* VandrelLookAndFeelForNonTransComboBoxSlider::createSliderTextBox (juce::Slider& slider)
{
    auto* label = VandrelLookAndFeel::createSliderTextBox (slider);
    // The TextEditor outline id is set on the label too, where the in-place editor, a child of the
    // label, looks its colour up.
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundColourId, textBoxBackground);
    return label;
}

juce::Slider::SliderLayout VandrelLookAndFeelForNonTransComboBoxSlider::getSliderLayout (juce::Slider& slider)
{
    // The qualified call takes the LookAndFeel_V2 layout directly, skipping any override of this
    // method in the classes in between.
    return juce::LookAndFeel_V2::getSliderLayout (slider);
}
