#pragma once

#include "Analysis/SpectrumSnapshot.h"
#include "Parameters/SpeAnaOscilloParameter.h"
#include "Plot/NonUniformBinsMaker.h"
#include "Plot/TwoDCanvas.h"

#include <juce_graphics/juce_graphics.h>
#include <array>
#include <optional>

/** The drawing of the spectrum and frequency-response display, free of any component or GL
    context: the display calls it from its render thread, tests and tavlin-chain into an Image.
    Paths are rebuilt only from a new snapshot; every paint redraws the last ones.

    Threads: layout(), setYAxis(), setYAxis2() and setYTitles() on the owner's thread (message
    thread for the display); rebuild() and paint() on the thread that paints. */
class SpectrumPlot
{
public:
    using ModeRecord = SpeAnaOscilloParameter::ModeDependentParameter;

    /** What one paint needs besides the paths: zoom ui (1 to 2), rendering scale rs (physical
        pixels per logical pixel), the mouse in logical pixels when inside, the debug line. */
    struct Frame
    {
        const ModeRecord* mode = nullptr;
        bool translucent = true;
        float ui = 1.0f;
        float rs = 1.0f;
        std::optional<juce::Point<float>> mouse;
        juce::String debugText;
    };

    SpectrumPlot();

    /** Lays the plot out in a component of the given logical size. */
    void layout (juce::Rectangle<int> localBounds, float ui);
    void setYAxis (const Axis& axis) { canvas.yAxis = axis; }
    void setYAxis2 (const Axis& axis) { canvas.y2Axis = axis; }
    void setYTitles (const juce::String& left, const juce::String& right);

    /** Rebuilds all paths from the snapshot with the frame's flags and scale. */
    void rebuild (const SpectrumSnapshot& snapshot, const Frame& frame);

    void paint (juce::Graphics& g, const Frame& frame);

    /** The cursor read-out for a mouse x in logical pixels: "1000.00 Hz, B4(+1.2 cent)". */
    juce::String readOutAt (float mouseX) const;

    /** The Spectrum Analyzer's axes (level -120..0 dB, difference -20..20 dB) or the Frequency
        Response's (gain -20..20 dB, phase -180..180 degrees), with their titles. */
    void useSpectrumAxes();
    void useResponseAxes();

    TwoDCanvas canvas;
    juce::String yTitle, y2Title;

    juce::Path levelPath[2], phasePath[2], diffPath, phaseDiffPath;
    NonUniformBinsMaker levelBins[2] { NonUniformBinsMaker (1.0f), NonUniformBinsMaker (1.0f) };
    NonUniformBinsMaker diffBins { 1.0f };
    NonUniformBinsMaker phaseBins[2] { NonUniformBinsMaker (1.0f), NonUniformBinsMaker (1.0f) };
    NonUniformBinsMaker phaseDiffBins { 1.0f };

private:
    /** The parts that follow the layout alone: black, value labels, titles, frequency grid. */
    void paintBackground (juce::Graphics& g, float rs, float ui);
    void drawValueLabels (juce::Graphics& g, const Axis& axis, bool left, bool gridLines, float rs, float ui);
    int fftSize = 0;

    struct BackgroundKey
    {
        juce::Rectangle<int> size;
        float rs = 0.0f, ui = 0.0f;
        std::array<std::array<float, 6>, 3> axes {};
        juce::String titles[2];
        bool operator== (const BackgroundKey&) const;
    };
    BackgroundKey backgroundKey;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumPlot)
};
