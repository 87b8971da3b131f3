/*
 * Builds a titled knob from a label and an InnerRotarySlider, both owned here, and lays them out
 * inside the content box of box. InnerRotarySlider keeps a pointer back to its owner, so its mouse
 * enter and exit events reach the owner's onMouseEnterExit. Its text conversions use valueFromText
 * and textFromValue when those are set. The slider draws with the owner's ParamController, and the
 * destructor detaches it from the slider.
 */
#include "RotarySliderTypeA.h"

RotarySliderTypeA::InnerRotarySlider::InnerRotarySlider (RotarySliderTypeA& o)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow), owner (&o)
{
}

double RotarySliderTypeA::InnerRotarySlider::getValueFromText (const juce::String& text)
{
    return valueFromText ? valueFromText (text) : juce::Slider::getValueFromText (text);
}

juce::String RotarySliderTypeA::InnerRotarySlider::getTextFromValue (double value)
{
    return textFromValue ? textFromValue (value) : juce::Slider::getTextFromValue (value);
}

void RotarySliderTypeA::InnerRotarySlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);

    // owner is a public field, so it is checked before use.
    if (owner != nullptr && owner->onMouseEnterExit)
        owner->onMouseEnterExit (true);
}

void RotarySliderTypeA::InnerRotarySlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);

    if (owner != nullptr && owner->onMouseEnterExit)
        owner->onMouseEnterExit (false);
}

RotarySliderTypeA::RotarySliderTypeA (const juce::String& title, int fontHeight, std::vector<float> newRatios,
                                      MarginPaddingSystem newBox)
    : box (newBox),
      label (std::make_unique<juce::Label> (title, title)),
      slider (std::make_unique<InnerRotarySlider> (*this))
{
    setName (title);

    // Any other count keeps the defaults 0.25, 0.5, 0.25.
    if (newRatios.size() == 3)
        std::copy (newRatios.begin(), newRatios.end(), ratios);

    label->setJustificationType (juce::Justification::centred);
    label->setFont (juce::Font ((float) (fontHeight != 0 ? fontHeight : defaultFontHeight)));

    slider->setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (*label);
    addAndMakeVisible (*slider);
}

RotarySliderTypeA::~RotarySliderTypeA()
{
    // Clears the slider's reference to lookAndFeel before the members are destroyed.
    slider->setLookAndFeel (nullptr);
}

void RotarySliderTypeA::resized()
{
    auto content = box.getContentBox (getLocalBounds());
    const auto h = (float) content.getHeight();

    // ratios[0] of the content height goes to the title, and the slider takes the rest. ratios[2]
    // of the full content height becomes the text box inside that rest. Example: content height
    // 100 with the default ratios gives a title of 25, a slider area of 75 and a box of 25,
    // leaving 50 for the knob.
    label->setBounds (content.removeFromTop ((int) (h * ratios[0])));
    slider->setBounds (content);
    // The box size is set again on each resize because it depends on the current height.
    slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, content.getWidth(), (int) (h * ratios[2]));
}

void RotarySliderTypeA::paint (juce::Graphics& g)
{
    if (! drawFrame)
        return;

    juce::Path frame;
    // The frame follows the border box, so the margins lie outside it and the padding inside.
    frame.addRoundedRectangle (box.getBorderBox (getLocalBounds()).toFloat(), 5.0f);
    g.setColour (juce::Colours::grey);
    g.strokePath (frame, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
