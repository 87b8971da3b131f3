#pragma once

#include "Core/LatencyResult.h"
#include "Core/NullDepthMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SpotHelpViewIF;
class NullDepthReading;
class TavlinAudioProcessor;

/** What the post window says below the stopwatch, beside the gain match and the output: the
    last latency measurement (why it failed, both channels, polarity, confidence), the gain
    match's limit and the live null depth. Short words in the diagram; the whole story in the
    tooltip and the spot help.

    Message thread only; refresh() reads the processor's published records and atomics. */
class MeasurementReadout
{
public:
    struct Line
    {
        juce::String text;   // what fits in the diagram
        juce::String detail; // the tooltip and spot help
        bool warning = false;
    };

    /** The two lines under "L = ...": the outcome or channels, and the polarity. */
    struct LatencyLines
    {
        Line status, polarity;
        bool offerPolarityFix = false; // inverted, and the window's "Ø" is off
    };

    static LatencyLines describe (const LatencyResult&, int usedLatency, bool phaseInvertOn);
    static Line describeGainMatch (bool limitReached, float unlimitedDb);
    /** Two lines, raw and after the gain match; empty texts without a reading. */
    static std::pair<Line, Line> describeNull (const NullDepthMeter::Reading&);

    MeasurementReadout (TavlinAudioProcessor&, SpotHelpViewIF&);
    ~MeasurementReadout();

    /** Adds the labels and the polarity button to the window. */
    void addTo (juce::Component& window);
    /** Places the parts on the diagram's grid (unscaled units times `scale`), or hides them. */
    void layOut (float scale, bool shown);
    /** Timer tick: the texts follow the processor. */
    void refresh();

    /** Called after the polarity button set the window's "Ø". */
    std::function<void()> onPolarityFixed;

    /** A label that tells the spot help its detail while the mouse is over it. */
    struct ReadoutLabel : juce::Label
    {
        std::function<void (bool)> onHover;
        void mouseEnter (const juce::MouseEvent&) override { if (onHover) onHover (true); }
        void mouseExit (const juce::MouseEvent&) override { if (onHover) onHover (false); }
    };

    ReadoutLabel status, polarity, gainLimit, nullRaw, nullMatched;
    juce::TextButton fixPolarity { juce::CharPointer_UTF8 ("Set \xc3\x98") };

private:
    void show (ReadoutLabel&, const Line&);

    TavlinAudioProcessor& processor;
    SpotHelpViewIF& spotHelp;
    std::unique_ptr<NullDepthReading> nullDepthReading;
    bool shown = false;
    bool offerFix = false;
};
