#pragma once

#include "HostedChain.h"
#include "HostWindow.h"

/** The user's session: pair the two windows, correct the latency, listen to the difference,
    and picture every face and mode at 100 % and 200 %. Message thread only. */
class WindowScenario
{
public:
    WindowScenario (const juce::String& plugin, int delay, const juce::FileSearchPath& lv2Folders, const juce::File& shotsFolder);
    ~WindowScenario();

    /** Runs every step; false when a check failed (the others still run where they can). */
    bool run();

    /** Whether run() also opens the analyzer area and checks the displays in every mode. */
    bool withAnalyzer = true;

    /** Whether run() also delays the chain past the measurable range (about 15 s more). */
    bool withFarDelay = false;

    /** The least width the host gives each window (0: the width it asks for). */
    int hostLeastWidth = 0;

    /** Pairs the windows, then states the process's CPU use over `seconds`, `rounds` times,
        and the median of the rounds: with both windows open (analyzer area closed, then the
        spectrum), then with the post window alone, the pre instance running without its window
        (analyzer area closed, then each analysis mode at 100 % and 200 %). False when the
        pairing failed. */
    bool measureCpu (double seconds, int rounds);

private:
    enum Which
    {
        preWindow,
        postWindow
    };

    void openWindows();
    /** The windows given more width than they ask for keep the extra room plain. */
    void widerHostWindowSteps();
    /** x42 balance inverts both channels: after a measurement the window offers "Set Ø",
        whose one click nulls the difference; then the chain and "Ø" are put back. */
    void invertingChainSteps();
    /** x42 balance delays the right channel by 300 samples: the measurement finds both latencies
        and the difference nulls; then the delay is put back and measured again. */
    void channelDelaySteps();
    /** x42 balance cuts 20 dB: "Match Gain" stops at its 10 dB limit; then the trim goes back. */
    void trimmedChainSteps();
    /** The chain delays past the 10 s a measurement reaches: "L =" keeps the latency in use
        (the window tells why); back at the old delay the difference nulls again. */
    void farDelaySteps();
    /** A gain of the post instance's settings (linear). */
    double gainSetting (const char* name);
    /** The displays in each mode at 100 % and 200 %, their OpenGL windows, and closing. */
    void analyzerSteps();
    /** The post window minimised stops its display's worker and rendering; restored, both
        come back. */
    void minimisedWindowSteps();
    /** Switches the second window to "Post", puts both on one group and waits for "Connected". */
    void pair();
    void openAnalyzerArea();
    /** The OpenGL windows of the spectrum display and of the oscilloscope in the post window. */
    std::vector<XScreen::NestedWindow> displayWindows (bool spectrum);
    /** Only the mode's display renders, into a window of its own, showing both signals' colours. */
    void checkDisplayRendering (int mode, const juce::String& shotName);
    void closeWindows();
    /** Clicks at a point given in unscaled window units of the Tavlin window. */
    void clickAt (Which, juce::Point<float> unscaled, int button = 1);
    void chooseGroup (Which, int group);
    void chooseScale (Which, int percent);
    /** Sets both windows to the zoom and waits until they have its width. */
    void zoomBoth (int percent);
    int setting (Which, const char* name);
    bool badgeShowsConnected (Which);
    bool waitUntil (double seconds, const std::function<bool()>& condition);
    void shoot (Which, const juce::String& name);
    void keep (const juce::Image&, const juce::String& name);
    void check (bool ok, const juce::String& what);
    /** Does the action until its effect shows (at most three times). */
    void act (const std::function<void()>& action, const std::function<bool()>& effect,
              const std::function<juce::String()>& what);
    void expect (double seconds, const std::function<bool()>& condition, const std::function<juce::String()>& what);

    // The generator panel and the analyzer panels (GeneratorPanelSteps.cpp).
    /** Opens the generator panel from the diagram, picks a 440 Hz sine, closes the panel and
        switches the input to the generator: the post instance's B signal must be that sine. */
    void generatorSineReachesB();
    void shootGeneratorPanel (int percent);
    /** Pictures of the header and the oscilloscope panel, cut from the post window. */
    void shootAnalyzerPanels (int mode, int percent);
    /** A number from the post instance's settings of the Spectrum/Oscilloscope mode record:
        the generator's attribute, or the input switch for "inputSwitchToSG". */
    double generatorSetting (const char* name);
    bool generatorPanelShown();
    void shootPart (Which, juce::Rectangle<float> unscaled, const juce::String& name);

    juce::AudioPluginInstance& instance (Which w) { return w == preWindow ? chain.pre() : chain.post(); }

    HostedChain chain;
    int delay;
    juce::File shots;
    float scale[2] = { 1.0f, 1.0f };
    std::unique_ptr<HostWindow> windows[2];
    bool allPassed = true;
};
