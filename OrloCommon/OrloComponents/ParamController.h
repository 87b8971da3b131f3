#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Look-and-feel of RotarySliderTypeA: tick marks for coarse ranges, an arc for fine ones,
    a thin linear slider, and value boxes that take exactly their configured size. */
class ParamController : public juce::LookAndFeel_V4
{
public:
    ParamController() = default;

    /** Above this many positions a knob shows an arc instead of one tick per position. */
    static constexpr int maxTicks = 16;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return 0; }
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamController)
};
