#pragma once

#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's look-and-feel: dark palette, fonts that follow the window zoom,
    and its own knob, combo box and toggle drawing. Message thread only. */
class VandrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VandrelLookAndFeel();

    /** The window zoom as a factor (1.0 to 2.0); fonts are capped at 16 points times this. */
    void setScale (float newScale) { scale = newScale; }
    float getScale() const noexcept { return scale; }

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    /** Wide enough for the tick and the whole text at the button's height. */
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

protected:
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VandrelLookAndFeel)
};

/** Same as VandrelLookAndFeel, but slider value boxes get a coloured background and no outline. */
class VandrelLookAndFeelForNonTransComboBoxSlider : public VandrelLookAndFeel
{
public:
    explicit VandrelLookAndFeelForNonTransComboBoxSlider (juce::Colour textBoxBackground);

    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Colour textBoxBackground;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VandrelLookAndFeelForNonTransComboBoxSlider)
};
