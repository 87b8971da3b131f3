#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The Standalone program as a user meets it on a machine without an audio device: started as
    a process of its own, driven with real pointer and key events (xdotool), read back through
    the report file it writes on request (--report) and through pictures of the screen.

    Adds x42 "No Delay Line" from the searchable list, types its delay into the parameter
    editor, corrects the latency and listens to the difference; replaces it by x42-eq with a
    +12 dB bell at 1 kHz and compares the Frequency Response display at 1 kHz with
    tavlin-chain's; then quits and starts again with the setup it left. Plug-ins that cannot be
    used are refused on the way. */
class StandaloneScenario
{
public:
    /** `lv2Fixtures`: a folder of LV2 bundles that cannot be used, added to the installed ones. */
    StandaloneScenario (const juce::File& program, const juce::File& chainTool, const juce::File& shots, const juce::String& lv2Fixtures);
    ~StandaloneScenario();

    bool run();

private:
    struct Report
    {
        std::map<juce::String, juce::String> values;
        std::map<juce::String, juce::Point<int>> controls; // "kind|window|name"
        std::map<juce::String, juce::String> fieldTexts;   // fields' and labels' texts, "window|name"
        std::map<juce::String, juce::Rectangle<int>> windows;
        juce::String value (const juce::String& key) const;
    };

    void start (const juce::StringArray& extraArguments);
    void quit();
    Report read() const;
    bool waitUntil (double seconds, const std::function<bool (const Report&)>& condition);
    void check (bool ok, const juce::String& what);

    /** The screen position of a control whose window title starts with `window` and whose
        name contains `name` (any case); throws when there is none. */
    juce::Point<int> control (const juce::String& kind, const juce::String& window, const juce::String& name);
    juce::Rectangle<int> windowBounds (const juce::String& titleStart);
    /** Types into a field of a window: click, select all, type, Return. */
    void typeInto (const juce::String& window, const juce::String& field, const juce::String& text);
    void addPlugin (const juce::String& name);
    void pressLatencyCorrection (int expected);
    /** A point of the post window given in its unscaled units. */
    juce::Point<int> inPost (juce::Point<float> unscaled);
    void chooseScale (int percent);
    void shootMain (const juce::String& name);
    double chainToolResponseAt1k();
    /** The raw null depth of the post window's read-out; -1000 when none is shown. */
    static double shownNullDepth (const Report&);
    /** tavlin-chain's raw null depth for the equalizer chain on the same noise. */
    double chainToolNullDepth();
    double responseAt1k (const Report&) const;

    /** Tries to add a plug-in that cannot be used: a message, the chain as it was, the program up. */
    void refused (const juce::String& name, const juce::String& message);

    juce::File program, chainTool, shots, home, reportFile, noise;
    juce::String lv2Fixtures;
    juce::ChildProcess app;
    float scale = 1.0f;
    bool allPassed = true;
};
