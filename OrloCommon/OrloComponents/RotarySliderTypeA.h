#pragma once

#include "MarginPaddingSystem.h"
#include "ParamController.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

/** A titled rotary knob: title on top, knob in the middle, editable value box below,
    split vertically by ratios inside the content box of box. */
class RotarySliderTypeA : public juce::Component
{
public:
    class InnerRotarySlider : public juce::Slider
    {
    public:
        explicit InnerRotarySlider (RotarySliderTypeA& owner);

        double getValueFromText (const juce::String&) override;
        juce::String getTextFromValue (double) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        RotarySliderTypeA* owner;
        std::function<double (const juce::String&)> valueFromText;
        std::function<juce::String (double)> textFromValue;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InnerRotarySlider)
    };

    /** fontHeight 0 uses defaultFontHeight; ratios are used only when they hold exactly three values. */
    explicit RotarySliderTypeA (const juce::String& title, int fontHeight = 0, std::vector<float> ratios = {},
                                MarginPaddingSystem box = MarginPaddingSystem (2, 2));
    ~RotarySliderTypeA() override;

    InnerRotarySlider* getSlider() const noexcept { return slider.get(); }
    juce::Label* getLabel() const noexcept { return label.get(); }

    void resized() override;
    void paint (juce::Graphics&) override;

    float ratios[3] = { 0.25f, 0.5f, 0.25f };
    MarginPaddingSystem box { 2, 2 };
    bool drawFrame = false;
    int defaultFontHeight = 15;
    std::function<void (bool entered)> onMouseEnterExit;

private:
    // Declared before the children so that it outlives the slider that draws with it.
    ParamController lookAndFeel;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<InnerRotarySlider> slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotarySliderTypeA)
};
