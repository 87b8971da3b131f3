/*
 * Draws the oscilloscope picture: two traces of level against time, with optional difference and
 * power-ratio curves, and, when the mode asks, an input-versus-output dot plot beside them.
 * layout() places both canvases from the component bounds and zoom, and paint() then draws with
 * them. paint() clears the member paths, fills them from the capture and strokes them. The capture
 * gives envelope bins in long-term mode, otherwise raw samples, which are folded into min/max
 * columns when a pixel holds several 20 kHz periods. Paths, column buffers and the recent-point
 * arrays persist across frames and are cleared or reassigned at the start of each.
 */
#include "ScopePlot.h"

#include "OrloComponents/Palette.h"
#include "OrloComponents/TextDrawing.h"

#include <cmath>

namespace
{
// Label multiplier and unit per grid exponent -k, k = 0 to -6.
constexpr int labelMultiplier[] = { 1, 100, 10, 1, 100, 10, 1 };
const char* const labelUnit[] = { "s", "ms", "ms", "ms", "us", "us", "us" };

// The y axes run from the bottom pixel up, so a bin's maximum maps to the smaller pixel value;
// ordering the pair keeps min and max true in pixel space.
Bin pixelBin (float p1, float p2)
{
    return Bin (juce::jmin (p1, p2), juce::jmax (p1, p2), 0.0f);
}

// An empty bin takes the first value as both ends, so a first sample is never merged with whatever
// bounds an empty Bin holds.
void widen (Bin& bin, float value)
{
    if (bin.isEmpty())
    {
        bin.min = bin.max = value;
        return;
    }
    bin.min = juce::jmin (bin.min, value);
    bin.max = juce::jmax (bin.max, value);
}

// Callers set started back to false to break the curve, so the next point opens a new subpath
// instead of bridging a gap.
void extend (juce::Path& path, bool& started, float x, float y)
{
    if (started)
        path.lineTo (x, y);
    else
        path.startNewSubPath (x, y);
    started = true;
}
} // namespace

// The pixel ends set here are replaced by layout(); the value ranges stay. The time canvas spans 0
// to 0.1 s until paintTvL sets its end, the I/O canvas spans -1 to 1 on x, and y2 spans -20 to 20
// for the power curve in dB.
ScopePlot::ScopePlot()
    : canvas (Axis (40, 780, 0.0f, 0.1f, false, 1), Axis (580, 20, -1.0f, 1.0f, false, 1), Axis (580, 20, -20.0f, 20.0f, false, 1)),
      ioCanvas (Axis (40, 780, -1.0f, 1.0f, false, 1), Axis (580, 20, -1.0f, 1.0f, false, 1), Axis (580, 20, -20.0f, 20.0f, false, 1))
{
}

void ScopePlot::layout (juce::Rectangle<int> localBounds, float ui, bool showIOview)
{
    auto b = localBounds;
    // With the I/O view the time plot takes the left half and b keeps the right half; without it b
    // is left with no width. Example: width 800, ui 1 gives a time area of 20..380 and an I/O area
    // starting at 400.
    auto time = b.removeFromLeft ((int) ((float) b.getWidth() * (showIOview ? 0.5f : 1.0f)));
    const auto margin = (int) (20.0f * ui);
    time.reduce (margin, margin);
    // No margin on b's left: the time area's own right margin already separates the two plots.
    b = b.withTrimmedRight (margin).withTrimmedTop (margin).withTrimmedBottom (margin);

    for (auto [c, area] : { std::pair<TwoDCanvas*, juce::Rectangle<int>> { &canvas, time }, { &ioCanvas, b } })
    {
        c->xAxis.startPixel = area.getX();
        c->xAxis.endPixel = area.getRight();
        for (auto* axis : { &c->yAxis, &c->y2Axis })
        {
            // Start at the bottom so that larger values draw higher.
            axis->startPixel = area.getBottom();
            axis->endPixel = area.getY();
        }
    }
}

// Picks the power of ten that gives about ten grid lines. Example: 0.5 s gives log10(0.05) = -1.3,
// rounded to -1, so the step is 0.1 s.
int ScopePlot::gridExponent (double rangeSec)
{
    // Halves round away from zero.
    return (int) std::round ((float) std::log10 (rangeSec / 10.0));
}

juce::String ScopePlot::timeLabel (int line, int exponent)
{
    const auto index = -exponent;
    // Ranges of about 31.6 s and up give a positive exponent, and ranges that are very short give
    // one below -6; both have no entry in the tables, so those lines carry no label.
    if (index < 0 || index > 6)
        return {};
    return juce::String (line * labelMultiplier[index]) + labelUnit[index];
}

bool ScopePlot::usesEnvelope (double rangeSec, double sampleRate, int plotWidth, int& samplesPerPixel)
{
    const auto w = juce::jmax (1, plotWidth);
    // wavesPerPixel counts 20 kHz periods per pixel. Example: 0.1 s over 500 px gives 4 waves, and
    // at 48 kHz ceil(9.6) = 10 samples per pixel, so the envelope is used. 0.01 s gives 0.4 waves
    // and falls back to one vertex per sample.
    const auto wavesPerPixel = (float) (rangeSec * 20000.0 / w);
    samplesPerPixel = juce::jmax (1, (int) std::ceil (rangeSec / w * sampleRate));
    return wavesPerPixel > 1.0f && samplesPerPixel >= 2;
}

void ScopePlot::paint (juce::Graphics& g, const OscilloscopeCapture& capture, const Frame& frame)
{
    g.fillAll (juce::Colours::black);

    // Saved and restored so that the font and colour do not leak into the plots.
    if (frame.debugText.isNotEmpty())
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setColour (gAnalyzerTextColor);
        g.setFont (20.0f);
        g.drawText (frame.debugText, 0, 0, 200, 60, juce::Justification::topLeft, true);
    }

    {
        // paintTvL narrows the clip to its plot rectangle; restoring it here lets the I/O view
        // draw outside that rectangle.
        juce::Graphics::ScopedSaveState state (g);
        paintTvL (g, capture, frame);
    }

    if (frame.mode->showIOview)
        paintIvO (g, capture, frame);
}

void ScopePlot::clearPaths()
{
    for (auto* p : { &line[0], &line[1], &fill[0], &fill[1], &diffLine, &diffFill, &powerPath })
        p->clear();
}

void ScopePlot::paintTvL (juce::Graphics& g, const OscilloscopeCapture& capture, const Frame& frame)
{
    const auto& r = *frame.mode;
    const auto rs = frame.rs;
    const auto ui = frame.ui;
    const auto range = r.scopeShowRangeSec;
    const auto alpha = frame.translucent ? 0.7f : 1.0f;

    // The x axis end follows the mode's range on every frame; the canvas is scaled to physical
    // pixels before any coordinate is read.
    canvas.xAxis.startValue = 0.0f;
    canvas.xAxis.endValue = (float) range;
    canvas.setScale (rs);

    const auto k = gridExponent (range);
    const auto step = (float) std::pow (10.0, (double) k);
    const auto x0 = canvas.getX (0.0f);
    const auto xEnd = canvas.getX ((float) range);
    const auto yTop = canvas.getY (1.0f);
    const auto yBottom = canvas.getY (-1.0f);

    g.setColour (gAnalyzerTickLineColor);
    g.drawRect (juce::Rectangle<float> (x0, yTop, xEnd - x0, yBottom - yTop), 1.0f);

    float lastLabel = -10000.0f;
    // At most 100 vertical lines; the loop stops at the first line beyond the range.
    for (int i = 0; i < 100; ++i)
    {
        const auto t = (float) i * step;
        if ((double) t > range)
            break;
        const auto px = canvas.getX (t);
        g.setColour (gAnalyzerTickLineColor);
        g.drawLine (px, yTop, px, yBottom);
        // A label is drawn only 40 logical pixels past the previous one, so labels never overlap
        // when the grid is dense. The lines themselves are always drawn.
        if (px - lastLabel > 40.0f * rs * ui)
        {
            g.setFont (10.0f * rs * ui);
            g.setColour (gAnalyzerTextColor);
            const auto box = juce::Rectangle<float> (50.0f * rs * ui, 20.0f * rs * ui).withCentre ({ px, yBottom + 10.0f * rs * ui });
            g.drawText (timeLabel (i, k), box, juce::Justification::centred, true);
            lastLabel = px;
        }
    }

    g.setColour (gAnalyzerTickLineColor);
    // Inner lines only, at quarter steps; the lines at -1 and 1 are the frame rectangle drawn
    // above.
    for (int j = -3; j <= 3; ++j)
    {
        const auto py = canvas.getY ((float) j * 0.25f);
        g.drawLine (x0, py, xEnd, py);
    }

    // The number of samples the range covers, e.g. 0.05 s at 48 kHz gives 2400.
    const auto n = (int) std::round (range * frame.sampleRate);

    // Gain and offset can push traces beyond -1..1; the clip keeps them inside the frame.
    g.reduceClipRegion ((int) x0, (int) yTop, (int) (xEnd - x0), (int) (yBottom - yTop));
    clearPaths();

    if (r.scopeLongTermMode)
        drawEnvelopeBins (capture, frame, n);
    else
        drawSamples (capture, frame, n);

    const juce::PathStrokeType stroke (graphStrokeWidth);
    const bool shown[2] = { r.showA, r.showB };
    const juce::Colour colour[2] = { pluginALightColor, pluginBLightColor };
    for (int s = 0; s < 2; ++s)
    {
        if (! shown[s])
            continue;
        g.setColour (colour[s].withAlpha (alpha));
        g.strokePath (line[s], stroke);
        g.fillPath (fill[s]);
    }
    g.setColour (juce::Colours::violet.withAlpha (alpha));
    // In long-term mode the power curve is a chain of vertical min/max strokes, drawn thicker.
    if (r.showDiffPower)
        g.strokePath (powerPath, juce::PathStrokeType (r.scopeLongTermMode ? 2.0f : graphStrokeWidth));
    if (r.showDiff)
    {
        g.strokePath (diffLine, stroke);
        g.fillPath (diffFill);
    }

    if (frame.showThreshold)
    {
        // The trigger looks at B, so its line sits on B's gain and offset.
        const auto yt = canvas.getY (frame.threshold * r.scopeYexg2 + r.scopeYoffset2);
        g.setColour (juce::Colours::lightgrey);
        g.drawLine (canvas.getX (-1.0f), yt, canvas.getX (1.0f), yt, 2.0f);
    }
}

void ScopePlot::drawEnvelopeBins (const OscilloscopeCapture& capture, const Frame& frame, int n)
{
    const auto& r = *frame.mode;
    PathMaker makers[2] = { PathMaker (line[0], fill[0]), PathMaker (line[1], fill[1]) };
    PathMaker diffMaker (diffLine, diffFill);
    const float offset[2] = { r.scopeYoffset1, r.scopeYoffset2 };
    const float gain[2] = { r.scopeYexg1, r.scopeYexg2 };
    bool started = false;

    capture.readDisplayed ([&] (const OscilloscopeCapture::DisplayedCapture& view) {
        const auto bs = juce::jmax (1, view.binSize());
        // Bins past the capacity or past the range are not drawn. Example: n 48000 with bin size
        // 480 gives 100 bins.
        const auto count = juce::jmin (n / bs, OscilloscopeCapture::binCapacity);
        for (int b = 0; b < count; ++b)
        {
            const auto px = canvas.getX ((float) ((double) b * bs / frame.sampleRate));
            const Bin bins[2] = { view.bin (0, b), view.bin (1, b) };
            for (int s = 0; s < 2; ++s)
            {
                // An empty bin adds nothing to the trace.
                if (bins[s].isEmpty())
                    continue;
                makers[s].add (px, pixelBin (canvas.getY (bins[s].max * gain[s] + offset[s]),
                                             canvas.getY (bins[s].min * gain[s] + offset[s])));
            }

            if (r.showDiff)
            {
                // The differences of the maxima and of the minima are ordered before mapping,
                // since either can be the larger.
                const auto hi = bins[0].max - bins[1].max;
                const auto lo = bins[0].min - bins[1].min;
                diffMaker.add (px, pixelBin (canvas.getY (juce::jmax (hi, lo)), canvas.getY (juce::jmin (hi, lo))));
            }

            if (r.showDiffPower)
            {
                bool drawn = false;
                if (! bins[0].isEmpty() && ! bins[1].isEmpty())
                {
                    // Each bin's peak power is the larger square of its two ends. The curve is B
                    // relative to A in dB: pa 1 and pb 0.25 give -10 * log10(4), about -6 dB.
                    const auto pa = juce::jmax (bins[0].max * bins[0].max, bins[0].min * bins[0].min);
                    const auto pb = juce::jmax (bins[1].max * bins[1].max, bins[1].min * bins[1].min);
                    if (pa > 0.0f && pb > 0.0f)
                    {
                        extend (powerPath, started, px, canvas.getY2 (-10.0f * std::log10 (pa / pb)));
                        drawn = true;
                    }
                }
                // A bin without power on both channels breaks the power curve instead of joining
                // across the gap.
                if (! drawn)
                    started = false;
            }
        }
    });

    for (auto& m : makers)
        m.close();
    diffMaker.close();
}

void ScopePlot::drawSamples (const OscilloscopeCapture& capture, const Frame& frame, int n)
{
    const auto& r = *frame.mode;
    const auto range = r.scopeShowRangeSec;
    const auto rate = frame.sampleRate;
    const auto x0 = canvas.getX (0.0f);
    const auto w = juce::jmax (1, (int) std::ceil (canvas.getX ((float) range) - x0));
    int spp = 1;
    const bool envelope = usesEnvelope (range, rate, w, spp);
    const auto numSamples = juce::jmin (n, OscilloscopeCapture::sampleCapacity);
    const auto numColumns = (numSamples + spp - 1) / spp;

    if (envelope)
    {
        // One column of min/max pixel values per spp samples: column 0 for A, 1 for B and 2 for
        // the difference. Example: 4800 samples with spp 10 give 480 columns.
        for (auto& c : columns)
            c.assign ((size_t) numColumns, Bin());
        powerColumns.assign ((size_t) w + 1, Bin());
    }
    // The power curve uses a running mean square over 0.1 s, e.g. 4800 samples at 48 kHz. The ring
    // starts at zero, so the first window averages in zeros.
    const auto win = juce::jmax (1, (int) (rate * 0.1));
    if (r.showDiffPower)
        for (auto& sq : squares)
            sq.assign ((size_t) win, 0.0f);

    const float offset[2] = { r.scopeYoffset1, r.scopeYoffset2 };
    const float gain[2] = { r.scopeYexg1, r.scopeYexg2 };
    double sums[2] = { 0.0, 0.0 };
    int ringPosition = 0;
    bool started = false;

    capture.readDisplayed ([&] (const OscilloscopeCapture::DisplayedCapture& view) {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto px = canvas.getX ((float) (i / rate));
            const float value[2] = { view.sample (0, i), view.sample (1, i) };

            for (int s = 0; s < 2; ++s)
            {
                // Plain mode adds one vertex per sample, with a new subpath at sample 0 since
                // clearPaths emptied the path.
                const auto py = canvas.getY (value[s] * gain[s] + offset[s]);
                if (envelope)
                    widen (columns[s][(size_t) (i / spp)], py);
                else if (i == 0)
                    line[s].startNewSubPath (px, py);
                else
                    line[s].lineTo (px, py);
            }

            if (r.showDiffPower)
            {
                for (int s = 0; s < 2; ++s)
                {
                    auto& slot = squares[s][(size_t) ringPosition];
                    // The running sum adds the new square and drops the one it overwrites, so each
                    // sample costs constant time whatever the window length.
                    sums[s] += (double) (value[s] * value[s]) - (double) slot;
                    slot = value[s] * value[s];
                }
                ringPosition = (ringPosition + 1) % win;
                const auto ma = sums[0] / win;
                const auto mb = sums[1] / win;
                if (ma > 0.0 && mb > 0.0)
                {
                    const auto db = (float) (-10.0 * std::log10 (ma / mb));
                    // In envelope mode the dB values collect per pixel column, clamped into the w
                    // + 1 slots that were allocated.
                    if (envelope)
                        widen (powerColumns[(size_t) juce::jlimit (0, w, (int) std::round (px - x0))], db);
                    else
                        extend (powerPath, started, px, canvas.getY2 (db));
                }
                else
                {
                    started = false;
                }
            }

            if (r.showDiff)
            {
                const auto py = canvas.getY (value[0] - value[1]);
                if (envelope)
                    widen (columns[2][(size_t) (i / spp)], py);
                else if (i == 0)
                    diffLine.startNewSubPath (px, py);
                else
                    diffLine.lineTo (px, py);
            }
        }
    });

    if (! envelope)
        return;

    PathMaker makers[3] = { PathMaker (line[0], fill[0]), PathMaker (line[1], fill[1]), PathMaker (diffLine, diffFill) };
    for (int s = 0; s < 3; ++s)
    {
        // Column 2 exists only for the difference; without it the loop ends before A and B are
        // affected.
        if (s == 2 && ! r.showDiff)
            break;
        for (int j = 0; j < numColumns; ++j)
            makers[s].add (canvas.getX ((float) ((double) j * spp / rate)), columns[s][(size_t) j]);
        makers[s].close();
    }

    if (r.showDiffPower)
    {
        started = false;
        for (int c = 0; c < w; ++c)
        {
            const auto& bin = powerColumns[(size_t) c];
            if (bin.isEmpty())
            {
                started = false;
                continue;
            }
            // Each pixel column draws a vertical stroke from its lowest to its highest dB. extend
            // joins it to the previous column unless an empty column broke the chain.
            const auto xc = (float) c + x0;
            extend (powerPath, started, xc, canvas.getY2 (bin.min));
            powerPath.lineTo (xc, canvas.getY2 (bin.max));
        }
    }
}

void ScopePlot::paintIvO (juce::Graphics& g, const OscilloscopeCapture& capture, const Frame& frame)
{
    const auto rs = frame.rs;
    const auto ui = frame.ui;
    ioCanvas.setScale (rs);
    const auto X = [this] (float v) { return ioCanvas.getX (v); };
    const auto Y = [this] (float v) { return ioCanvas.getY (v); };

    g.setColour (gAnalyzerTickLineColor);
    // Nine lines each way at quarter steps, including the -1 and 1 borders.
    for (int i = -4; i <= 4; ++i)
    {
        const auto v = (float) i * 0.25f;
        g.drawLine (X (-1.0f), Y (v), X (1.0f), Y (v));
        g.drawLine (X (v), Y (-1.0f), X (v), Y (1.0f));
    }

    const juce::Font font (12.0f * rs * ui);
    g.setFont (font);
    g.setColour (gAnalyzerTextColor);
    g.drawText ("Bypassed(Input)",
                juce::Rectangle<float> (100.0f * rs * ui, 20.0f * rs * ui).withCentre ({ X (0.0f), Y (-1.0f) + 10.0f * rs * ui }),
                juce::Justification::centred, true);
    // Horizontal axis is the input and vertical the output. Channel 1 of the recent values is
    // plotted on x and channel 0 on y below.
    drawVerticalText (g, "Processed(Output)", { X (1.0f) + 10.0f * rs * ui, Y (0.0f) }, 100.0f * rs * ui, 20.0f * rs * ui,
                      gAnalyzerTextColor, font);

    juce::Graphics::ScopedSaveState state (g);
    // Points pushed beyond -1..1 by ioViewScale fall outside this clip and are not shown.
    g.reduceClipRegion ((int) X (-1.0f), (int) Y (1.0f), (int) (X (1.0f) - X (-1.0f)), (int) (Y (-1.0f) - Y (1.0f)));

    capture.readRecent (recent[0], recent[1]);
    const auto scale = frame.mode->ioViewScale;
    g.setColour (juce::Colours::white);
    // Pixel-aligned 2 x 2 squares: at this size they look like the dots anti-aliased ellipses
    // would give, at a fraction of the cost.
    for (int p = 0; p < OscilloscopeCapture::recentCapacity; ++p)
        g.fillRect (juce::roundToInt (X (recent[1][p] * scale)) - 1, juce::roundToInt (Y (recent[0][p] * scale)) - 1, 2, 2);
}
