#pragma once

#include "OrloComponents/SVGButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The state the common bar shows, supplied by its owner. */
class CommonBarModel
{
public:
    virtual ~CommonBarModel() = default;
    virtual bool getBypassed() const = 0;
    virtual void setBypassed (bool) = 0;
    virtual int getScalePercent() const { return 100; }
    virtual void setScalePercent (int) {}
};

/** The black strip across the top of the window: logo, title and version, a chosen set of icon
    buttons, the scale button and, once an update is known, the update notice. It knows nothing
    of the plug-in. Message thread only. */
class CommonBar : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onConfigButton (juce::Component&) = 0;
        virtual void onUndoButton (juce::Component&) = 0;
        virtual void onRedoButton (juce::Component&) = 0;
        virtual void onSpotHelpButton (bool) {}
    };

    enum CommonBarElement : int
    {
        bypassElement = 0x02,
        configElement = 0x08,
        undoRedoElement = 0x10,
        spotHelpElement = 0x20,
        scaleElement = 0x40
    };

    static constexpr int scaleChoices[] = { 100, 125, 150, 175, 200 };

    CommonBar (CommonBarModel& model, Listener& listener, const juce::String& productName,
               const juce::String& version, CommonBarElement elements);
    ~CommonBar() override;

    /** Shows the update notice; a click opens url in the default browser. */
    void enableUpdateNotifier (juce::String text, juce::String url);

    /** The scale menu; each entry sets the model's scale and relabels the scale button. */
    juce::PopupMenu createScaleMenu();

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Button& getSpotHelpButton() noexcept { return *spotHelpButton; }
    juce::Button& getBypassButton() noexcept { return *bypassButton; }
    juce::TextButton& getScaleButton() noexcept { return scaleButton; }
    juce::TextButton& getUpdateButton() noexcept { return updateButton; }
    const juce::String& getUpdateUrl() const noexcept { return updateUrl; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }

private:
    class UpdateButtonLaF : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };

    float scale() const;
    void refreshScaleText();

    std::unique_ptr<juce::Button> configButton, undoButton, redoButton;
    int buttonSize = 22;
    int updateNoticeWidth = 100;
    CommonBarModel& model;
    Listener& listener;
    juce::String productName, version;
    std::unique_ptr<SVGButton> bypassButton, spotHelpButton;
    CommonBarElement elements;
    juce::Label titleLabel;
    juce::TextButton updateButton;
    juce::String updateUrl;
    juce::TextButton scaleButton;
    UpdateButtonLaF updateButtonLaF;
    juce::Image logo;
    int logoInkWidth = 0; // columns of the logo up to its last visible one

    /** Width of an image up to its rightmost pixel that is not fully transparent. */
    static int inkWidth (const juce::Image&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommonBar)
};
