#pragma once

#include "Analysis/OscilloscopeCapture.h"
#include "Plot/PathMaker.h"
#include "Plot/TwoDCanvas.h"

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The drawing of the oscilloscope: the time-versus-level plot of the displayed capture and
    the input-versus-output scatter of the latest 1000 values, free of any component or GL
    context, so the display, tests and tavlin-chain share it. Paths are rebuilt every paint.

    Threads: layout() on the owner's thread (message thread for the display); paint() on the
    thread that paints, never the capture thread (it takes the capture's buffer lock). */
class ScopePlot
{
public:
    using ModeRecord = SpeAnaOscilloParameter::ModeDependentParameter;

    struct Frame
    {
        const ModeRecord* mode = nullptr;
        bool translucent = true;
        float ui = 1.0f;
        float rs = 1.0f;
        double sampleRate = 48000.0;
        bool showThreshold = false; // the threshold control changed less than 3 s ago
        float threshold = 0.0f;
        juce::String debugText;
    };

    ScopePlot();

    /** Splits a component of the given logical size into the time plot and, when
        showIOview is set, the input-versus-output plot on the right half. */
    void layout (juce::Rectangle<int> localBounds, float ui, bool showIOview);

    void paint (juce::Graphics& g, const OscilloscopeCapture& capture, const Frame& frame);
    void paintTvL (juce::Graphics& g, const OscilloscopeCapture& capture, const Frame& frame);
    void paintIvO (juce::Graphics& g, const OscilloscopeCapture& capture, const Frame& frame);

    /** Grid step exponent k (step = 10^k s) for a range, and the label of grid line i. */
    static int gridExponent (double rangeSec);
    static juce::String timeLabel (int line, int exponent);

    /** Whether the normal drawing reduces to one envelope column per pixel for this range,
        rate and plot width, and the samples per column. */
    static bool usesEnvelope (double rangeSec, double sampleRate, int plotWidth, int& samplesPerPixel);

    TwoDCanvas canvas;
    TwoDCanvas ioCanvas;

private:
    void drawEnvelopeBins (const OscilloscopeCapture& capture, const Frame& frame, int n);
    void drawSamples (const OscilloscopeCapture& capture, const Frame& frame, int n);
    void clearPaths();

    juce::Path line[2], fill[2], diffLine, diffFill, powerPath;
    std::vector<Bin> columns[3]; // A, B, difference
    std::vector<Bin> powerColumns;
    std::vector<float> squares[2];
    float recent[2][OscilloscopeCapture::recentCapacity] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopePlot)
};
