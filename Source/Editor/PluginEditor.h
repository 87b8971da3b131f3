#pragma once

#include "AnalyzerSlots.h"
#include "CommonBar.h"
#include "MeasurementReadout.h"
#include "SignalFlowDiagram.h"
#include "SpotHelp.h"

#include "Display/InterfaceScaleSource.h"
#include "Exchange/Connection.h"
#include "OrloComponents.h"
#include "Parameters/ParameterUpdateListener.h"
#include "Plot/Axis.h"
#include "Update/BackgroundUpdateCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class TavlinAudioProcessor;

/** The plug-in window. A pre instance shows the pairing controls and a usage text; a post
    instance adds the signal-flow diagram with the measurement controls, the analyzer area
    (optional) and the spot-help panel (optional). Everything is laid out on one grid in
    unscaled units, multiplied by the interface scale (100 % to 200 %).

    Message thread only. The window reaches the audio path only through the processor's atomic
    request flags, the group's signal words and plain parameter fields. */
class TavlinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer,
                                   public CommonBar::Listener,
                                   public ParameterUpdateListener,
                                   public ConnectionStatusListener,
                                   public juce::KeyListener,
                                   public CommonBarModel,
                                   public InterfaceScaleSource
{
public:
    struct Layout
    {
        juce::Rectangle<int> commonBarArea, instanceArea, signalFlowArea, modeSelectorArea, displayArea,
            displayHeaderArea, spotHelpArea;
    };

    explicit TavlinAudioProcessorEditor (TavlinAudioProcessor& processor);
    /** For tests and tools: the analyzer parts come from the given factory, and the update check
        asks the given site, or nobody when none is given. */
    TavlinAudioProcessorEditor (TavlinAudioProcessor& processor, const AnalyzerPartsFactory& makeParts,
                                std::optional<UpdateSite> updateSite = std::nullopt);
    ~TavlinAudioProcessorEditor() override;

    /** The laid-out area: the size the window asks for. A host may give the window more room
        (the rest stays plain background) or less (the layout is clipped, never squeezed). */
    Layout getLayout() const;
    juce::Rectangle<int> getDesignBounds() const;
    void setSizeRepresent (bool reconfigure);
    void configureMeasurementEquipment (int mode, bool publish);
    void reflectParameterToGUI();

    // CommonBarModel
    bool getBypassed() const override;
    void setBypassed (bool) override;
    /** Also the zoom the displays draw at (InterfaceScaleSource). */
    int getScalePercent() const override;
    void setScalePercent (int percent) override;

    // CommonBar::Listener
    void onConfigButton (juce::Component&) override {}
    void onUndoButton (juce::Component&) override {}
    void onRedoButton (juce::Component&) override {}
    void onSpotHelpButton (bool show) override;

    void parameterUpdated (int) override;
    void onConnectionStatusChanged (Connection::State state) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** The gain-match menu and the output-switch menu, as their buttons show them. */
    juce::PopupMenu createGainMatchMenu();
    juce::PopupMenu createOutputSwitchMenu();

    /** Applies a typed latency entry: the trailing digits become `usedLatency`. */
    void applyLatencyEntry (const juce::String& text);

    /** The header's FFT-size report: the Frequency Response generator repeats once per frame. */
    void onFftOrderChanged (int fftOrder);

    /** Message thread; for tests and measurements of the window's cost. */
    struct Controls;
    Controls getControls();
    const AnalyzerParts& getAnalyzerParts() const noexcept { return analyzer; }
    bool isSpotHelpShown() const noexcept { return spotHelpShown; }
    bool isLatencyMismatchShown() const noexcept { return latencyMismatch; }
    const juce::MouseCursor& getNotPermittedCursor() const noexcept { return *notPermittedCursor; }
    SpotHelpComponent& getSpotHelp() noexcept { return spotHelp; }
    MeasurementReadout& getReadout() noexcept { return *readout; }
    CommonBar& getCommonBar() noexcept { return *commonBar; }
    /** The update check of the first tick; null before it and when there is no site. */
    const BackgroundUpdateCheck* getUpdateCheck() const noexcept { return updateCheck.get(); }
    bool isDiagramElementEnabled (SignalFlowDiagram::HotSpot) const;

    /** Called after each completed paint (for start-up figures). */
    std::function<void()> onPainted;

private:
    void buildWidgets();
    void wireMaintenanceControls();
    void wireSpotHelp (MouseEnterExitCallback&, const juce::String& text);
    void onInputSwitchClicked();
    void paintLatencyWarning (juce::Graphics&);
    void refreshDiagnostics();
    void showLatencyLimit (int usedLatency, double sampleRate);
    void startUpdateCheck();
    void setGainSlidersFromParameters();
    /** Shows the displays and panels of the current mode and hides the others; nothing else
        decides their visibility, so a layout pass cannot bring back a hidden display. */
    void showDisplaysOfMode();
    /** Retimes the Frequency Response impulses to the rate and FFT size in use, telling the
        pre instance when that mode is on and the period changed. */
    void retimeFrequencyResponse (bool publish);
    float scale() const { return (float) getScalePercent() / 100.0f; }
    bool isPreFace() const;

    bool spotHelpShown = false;
    SpotHelpComponent spotHelp;
    bool firstTick = true;
    double retimedRate = 0.0;
    bool inputSwitchEnabled = true, outputSwitchEnabled = true, generatorIconEnabled = true;
    int keyCount = 0;
    std::unique_ptr<juce::MouseCursor> notPermittedCursor;
    std::unique_ptr<CommonBar> commonBar;
    std::unique_ptr<MeasurementReadout> readout;

    ContiguousTextRadioButton instanceTypeSelector { 2, 1, { "Pre", "Post" }, 0, 0, 5.0f, false };
    IntegerValueComboBox groupSelector { 1, 8, "Gr#", "", true };
    LabelClickable diagnosticLabel;
    Badge connectionBadge { {}, juce::Colours::transparentBlack, juce::Colours::white };
    SVGButton latencyCorrectionButton { "Latency Correction", latencyCompData, (int) sizeof (latencyCompData), nullptr, 0,
                                 juce::Colours::transparentBlack, juce::Colours::transparentBlack, juce::Colours::white };
    juce::Label latencyLabel;
    SVGButton matchGainButton { "Match Gain", gainMatchData, (int) sizeof (gainMatchData), nullptr, 0,
                                 juce::Colours::transparentBlack, juce::Colours::transparentBlack, juce::Colours::white };
    DownTriButton gainMatchMenuButton;
    SliderEx bypassGainSlider { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow };
    SliderEx processedGainSlider { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow };

    // Maintenance controls: added but never given a size.
    juce::ToggleButton bypassIngredientsToggle { "Bypass ingredients" };
    juce::TextButton flushButton { "Flush buffer" };
    juce::TextButton dumpButton { "Dump" };
    TextEditorWithMinMaxInt fineOffsetField { 0, 44099, 0, "", "" };
    juce::Label inputLevelLabel;

    std::unique_ptr<VandrelLookAndFeel> lookAndFeel;
    std::unique_ptr<VandrelLookAndFeelForNonTransComboBoxSlider> sliderLookAndFeel;

    // The spectrum display, the oscilloscope, their header and panels, and the generator panel.
    AnalyzerParts analyzer;

    ContiguousTextRadioButton modeSelector { 4, 1, { "Spectrum", "Oscilloscope", "Frequency Response", "Dynamics Test" },
                                             0, 0, 5.0f, false };
    SVGButton muteButton { "Mute out", muteButtonOnNotMuted, (int) sizeof (muteButtonOnNotMuted), muteButtonOnMuted, (int) sizeof (muteButtonOnMuted),
                                 juce::Colours::transparentBlack, juce::Colours::transparentBlack, juce::Colours::white };
    SVGButton phaseInvertButton { "Phase invert", phaseInvertIconSvg, (int) sizeof (phaseInvertIconSvg), nullptr, 0,
                                 gCommonBG.brighter (0.05f), juce::Colours::transparentBlack, juce::Colours::white };
    Axis levelAxis { 100, 0, -120.0f, 0.0f, false, 5 };
    Axis gainAxis { 100, 0, -20.0f, 20.0f, false, 5 };
    Axis phaseAxis { 100, 0, -180.0f, 180.0f, false, 45 };
    ExpansionButton analyzerExpandButton;
    ContiguousTextRadioButton channelSelector { 2, 2, { "L", "R", "M", "S" }, -1, -1, 5.0f, true };
    SignalFlowDiagram::Geometry diagram;
    bool latencyMismatch = false;
    // Shows the tooltips of the controls; a child, so it works inside a host's window too.
    juce::TooltipWindow tooltipWindow { this, 700 };

    struct OneShotTimer : juce::Timer
    {
        std::function<void()> action;
        void timerCallback() override
        {
            stopTimer();
            if (action)
                action();
        }
    };
    OneShotTimer deferredReconfiguration;
    TavlinAudioProcessor& processor;

    std::optional<UpdateSite> updateSite;
    std::unique_ptr<BackgroundUpdateCheck> updateCheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavlinAudioProcessorEditor)
};

/** The editor's widgets, by name, for tests. */
struct TavlinAudioProcessorEditor::Controls
{
    ContiguousTextRadioButton& instanceTypeSelector;
    IntegerValueComboBox& groupSelector;
    LabelClickable& diagnosticLabel;
    Badge& connectionBadge;
    SVGButton& latencyCorrectionButton;
    juce::Label& latencyLabel;
    SVGButton& matchGainButton;
    DownTriButton& gainMatchMenuButton;
    SliderEx& bypassGainSlider;
    SliderEx& processedGainSlider;
    ContiguousTextRadioButton& modeSelector;
    SVGButton& muteButton;
    SVGButton& phaseInvertButton;
    ExpansionButton& analyzerExpandButton;
    ContiguousTextRadioButton& channelSelector;
    TextEditorWithMinMaxInt& fineOffsetField;
};
