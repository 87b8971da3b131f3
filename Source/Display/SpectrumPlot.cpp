/*
 * Draws a spectrum or frequency response on a TwoDCanvas with a log frequency axis and two
 * vertical axes. layout() derives the pixel ranges from the component size; rebuild() turns a
 * snapshot into per-column bins and then into paths in physical pixels at the frame's scale;
 * paint() copies a cached background image of grid, labels and titles, redrawn only when its key
 * changes, then adds the readout, the debug line, the curves clipped to the plot area and a
 * crosshair. The paths must be rebuilt at the scale paint() is called with.
 */
#include "SpectrumPlot.h"

#include "OrloComponents/Palette.h"
#include "OrloComponents/TextDrawing.h"
#include "Plot/NoteNames.h"

#include <cmath>

// Start-up axes until layout() sets the pixel ranges: 20 Hz to 20 kHz on a log scale, levels -120
// to 0 dB, the second axis from -pi to pi.
SpectrumPlot::SpectrumPlot()
    : canvas (Axis (40, 780, 20.0f, 20000.0f, true, 1),
              Axis (580, 20, -120.0f, 0.0f, false, 1),
              Axis (580, 20, -juce::MathConstants<float>::pi, juce::MathConstants<float>::pi, false, 1))
{
}

void SpectrumPlot::layout (juce::Rectangle<int> localBounds, float ui)
{
    // Example: 800 x 600 at ui 1 gives x 50..750 and y 20..580; vertical axes start at the bottom,
    // so larger values go up.
    const auto area = localBounds.reduced ((int) (50.0f * ui), (int) (20.0f * ui));
    canvas.xAxis.startPixel = area.getX();
    canvas.xAxis.endPixel = area.getRight();
    for (auto* axis : { &canvas.yAxis, &canvas.y2Axis })
    {
        axis->startPixel = area.getBottom();
        axis->endPixel = area.getY();
    }
}

void SpectrumPlot::setYTitles (const juce::String& left, const juce::String& right)
{
    yTitle = left;
    y2Title = right;
}

// Only values, steps and titles change here; the pixel ranges from layout() stay.
void SpectrumPlot::useSpectrumAxes()
{
    canvas.yAxis.startValue = -120.0f;
    canvas.yAxis.endValue = 0.0f;
    canvas.yAxis.tickStep = 5;
    canvas.y2Axis.startValue = -20.0f;
    canvas.y2Axis.endValue = 20.0f;
    canvas.y2Axis.tickStep = 5;
    setYTitles ("Gain[dB]", "Diff[dB]");
}

void SpectrumPlot::useResponseAxes()
{
    canvas.yAxis.startValue = -20.0f;
    canvas.yAxis.endValue = 20.0f;
    canvas.yAxis.tickStep = 5;
    canvas.y2Axis.startValue = -180.0f;
    canvas.y2Axis.endValue = 180.0f;
    canvas.y2Axis.tickStep = 45;
    setYTitles ("Gain[dB]", "Phase[deg]");
}

juce::String SpectrumPlot::readOutAt (float mouseX) const
{
    // The mouse x is mapped back to a frequency, then to a note name and cents; a '+' is written
    // only for a positive offset, since negatives carry their own sign.
    const auto f = canvas.xAxis.inverseGet (mouseX);
    float cents = 0.0f;
    const auto note = getNotFromFrequency (f, &cents);
    return juce::String (f, 2) + " Hz, " + note + "(" + (cents > 0.0f ? "+" : "") + juce::String (cents, 1) + " cent)";
}

void SpectrumPlot::rebuild (const SpectrumSnapshot& snapshot, const Frame& frame)
{
    // Scale is set first so getX/getY below return physical pixels, the unit of the paths.
    canvas.setScale (frame.rs);
    const auto& r = *frame.mode;
    fftSize = snapshot.fftSize;

    for (auto* p : { &levelPath[0], &levelPath[1], &phasePath[0], &phasePath[1], &diffPath, &phaseDiffPath })
        p->clear();
    for (auto* b : { &levelBins[0], &levelBins[1], &phaseBins[0], &phaseBins[1], &diffBins, &phaseDiffBins })
        b->reset();

    // Axis choice 1 is the left axis; any other value plots on the right one.
    const auto yFor = [this] (int axisChoice, float v) { return (int) (axisChoice == 1 ? canvas.getY (v) : canvas.getY2 (v)); };
    const bool showLevel[2] = { r.showA, r.showB };
    const bool showPhase[2] = { r.showAPhase, r.showBPhase };

    for (int k = 0; k < snapshot.numBins; ++k)
    {
        // The log axis has no place for 0 Hz: bin 0 borrows bin 1's values at 1 Hz.
        const auto i = (size_t) (k == 0 && snapshot.numBins > 1 ? 1 : k);
        const auto f = k == 0 ? 1.0f : snapshot.frequency[(size_t) k];
        // Truncated to whole pixels, so bins landing in the same column get the same x.
        const auto px = (float) (int) canvas.getX (f);
        const float level[2] = { snapshot.levelA[i], snapshot.levelB[i] };
        const float phase[2] = { snapshot.phaseA[i], snapshot.phaseB[i] };

        for (int s = 0; s < 2; ++s)
        {
            if (showLevel[s])
                levelBins[s].add (px, (float) (int) canvas.getY (level[s]));
            // Difference curves are added once per bin, on the s == 1 pass. Example: A at -20 dB
            // and B at -26 dB give +6 dB on the chosen axis.
            if (s == 1 && r.showDiff)
                diffBins.add (px, (float) yFor (r.diffAxis, level[0] - level[1]));
            if (s == 1 && r.showPhaseDiff)
                phaseDiffBins.add (px, (float) yFor (r.phaseAxis, snapshot.phaseDifference[i]));
            if (showPhase[s])
                phaseBins[s].add (px, (float) yFor (r.phaseAxis, phase[s]));
        }
    }

    for (int s = 0; s < 2; ++s)
    {
        // The level paths get the pixel row of -120 dB; paint() fills them rather than stroking
        // them.
        makeEnclosedMinStroke (levelPath[s], levelBins[s], canvas.getY (-120.0f));
        makeMinMaxStroke (phasePath[s], phaseBins[s]);
    }
    makeMinMaxStroke (diffPath, diffBins);
    // The phase difference is averaged per column, while diff and phases keep their column minimum
    // and maximum.
    makeAverageStroke (phaseDiffPath, phaseDiffBins);
}

void SpectrumPlot::drawValueLabels (juce::Graphics& g, const Axis& axis, bool left, bool gridLines, float rs, float ui)
{
    const auto spacing = (int) (20.0f * rs * ui);
    const auto labelWidth = (int) ((left ? 25.0f : 35.0f) * rs * ui);
    // A step of at least 1 keeps the label loops from never ending.
    const auto step = (float) juce::jmax (1, axis.tickStep);
    const auto x20 = canvas.getX (20.0f);
    const auto x20k = canvas.getX (20000.0f);
    const auto boxX = left ? (int) (x20 - (float) labelWidth - 5.0f * rs * ui) : (int) (x20k + 5.0f * rs * ui);
    const auto lo = juce::jmin (axis.startValue, axis.endValue);
    const auto hi = juce::jmax (axis.startValue, axis.endValue);
    g.setFont (10.0f * rs * ui);

    int lastLabelY = -10000;
    // Pass 0 walks up from 0 until past the top, pass 1 down from 0 until below the bottom. Pass 1
    // skips 0, already drawn, but sets lastLabelY to the zero row so the spacing check starts
    // there. Example: -120..0 dB, step 5, 560 px at rs 1 and ui 1 gives about 23 px per step,
    // above the 20 px spacing, so every tick is labelled.
    for (int pass = 0; pass < 2; ++pass)
    {
        const auto direction = pass == 0 ? step : -step;
        for (int i = 0;; ++i)
        {
            const auto v = (float) i * direction;
            if (pass == 0 ? v > hi : v < lo)
                break;
            // axis.get gives logical pixels; canvas.scale turns them physical.
            const auto py = (int) (axis.get (v) * canvas.scale);
            if (pass == 1 && i == 0)
            {
                lastLabelY = py;
                continue;
            }
            if (gridLines)
            {
                g.setColour (gAnalyzerTickLineColor);
                g.drawLine (x20, (float) py, x20k, (float) py);
            }
            // A label is drawn only when farther than one label height from the previous one, so
            // dense steps lose labels but keep their grid lines.
            if (std::abs (lastLabelY - py) > spacing)
            {
                g.setColour (gAnalyzerTextColor);
                g.drawText (juce::String ((int) v), boxX, py - spacing / 2, labelWidth, spacing,
                            left ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
                lastLabelY = py;
            }
        }
    }
}

namespace
{
std::array<float, 6> axisKey (const Axis& a)
{
    // Packs every field that moves the background, so a plain array comparison tells whether the
    // cached image is stale.
    return { (float) a.startPixel, (float) a.endPixel, a.startValue, a.endValue, a.logScale ? 1.0f : 0.0f, (float) a.tickStep };
}
} // namespace

bool SpectrumPlot::BackgroundKey::operator== (const BackgroundKey& o) const
{
    return size == o.size && rs == o.rs && ui == o.ui && axes == o.axes && titles[0] == o.titles[0] && titles[1] == o.titles[1];
}

void SpectrumPlot::paintBackground (juce::Graphics& g, float rs, float ui)
{
    const auto& y = canvas.yAxis;
    const auto ymin = y.startValue;
    const auto ymax = y.endValue;
    const auto x20 = canvas.getX (20.0f);
    const auto x20k = canvas.getX (20000.0f);
    // The vertical titles are centred on the plot's height in physical pixels.
    const auto yCentre = ((float) y.startPixel * rs + (float) y.endPixel * rs) / 2.0f;
    const juce::Font titleFont (12.0f * rs * ui);

    g.fillAll (juce::Colours::black);

    drawValueLabels (g, canvas.yAxis, true, true, rs, ui);
    drawVerticalText (g, yTitle, { x20 - 35.0f * rs * ui, yCentre }, 100.0f * rs * ui, 20.0f * rs * ui,
                      gAnalyzerTextColor, titleFont);
    // The right axis gets labels but no grid lines, so the grid follows the left axis only.
    drawValueLabels (g, canvas.y2Axis, false, false, rs, ui);
    drawVerticalText (g, y2Title, { x20k + 30.0f * rs * ui, yCentre }, 100.0f * rs * ui, 20.0f * rs * ui,
                      gAnalyzerTextColor, titleFont);

    // Frequency grid; the labels keep the font of the value labels.
    g.setFont (10.0f * rs * ui);
    const auto labelW = (int) (40.0f * ui * rs);
    for (size_t i = 0; i < std::size (log_xtick); ++i)
    {
        const auto px = canvas.getX (log_xtick[i]);
        g.setColour (gAnalyzerTickLineColor);
        g.drawLine (px, canvas.getY (ymin), px, canvas.getY (ymax));
        // Every tick gets a grid line; text is drawn only where its label is not empty.
        if (log_xtick_l[i][0] != 0)
        {
            g.setColour (gAnalyzerTextColor);
            g.drawText (log_xtick_l[i], (int) (px - (float) labelW / 2.0f), (int) (canvas.getY (ymin) + 5.0f * rs * ui),
                        labelW, (int) (20.0f * ui * rs), juce::Justification::centred, false);
        }
    }
}

void SpectrumPlot::paint (juce::Graphics& g, const Frame& frame)
{
    const auto rs = frame.rs;
    const auto ui = frame.ui;
    const auto& r = *frame.mode;
    canvas.setScale (rs);

    const auto& y = canvas.yAxis;
    const auto ymin = y.startValue;
    const auto ymax = y.endValue;
    const auto x20 = canvas.getX (20.0f);
    const auto x20k = canvas.getX (20000.0f);

    // The grid, the labels and the titles change only with the layout: drawn once into an
    // opaque image, which each frame copies.
    const BackgroundKey key { g.getClipBounds(), rs, ui, { axisKey (canvas.xAxis), axisKey (canvas.yAxis), axisKey (canvas.y2Axis) }, { yTitle, y2Title } };
    // The key holds the clip bounds, so a different clip region redraws the background too. The
    // image reaches from the origin to the clip's right and bottom and is at least 1 x 1; it can
    // be opaque RGB since paintBackground fills it black.
    if (! (key == backgroundKey) || ! background.isValid())
    {
        const auto area = key.size;
        background = juce::Image (juce::Image::RGB, juce::jmax (1, area.getRight()), juce::jmax (1, area.getBottom()), false,
                                  juce::SoftwareImageType());
        juce::Graphics bg (background);
        paintBackground (bg, rs, ui);
        backgroundKey = key;
    }
    g.drawImageAt (background, 0, 0);

    if (frame.mouse)
    {
        g.setColour (gAnalyzerTextColor);
        g.setFont (12.0f * rs * ui);
        g.drawText (readOutAt (frame.mouse->x), (int) (5.0f * ui), (int) ui, (int) (150.0f * rs * ui), (int) (20.0f * rs * ui),
                    juce::Justification::centredLeft, false);
    }

    if (frame.debugText.isNotEmpty())
    {
        g.setColour (gAnalyzerTextColor);
        g.setFont (12.0f * rs * ui);
        g.drawText (frame.debugText, (int) (150.0f * rs * ui + 5.0f * ui), (int) ui, (int) (200.0f * ui * rs), (int) (20.0f * ui * rs),
                    juce::Justification::topLeft, false);
    }

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion ((int) x20, (int) canvas.getY (ymax), (int) (x20k - x20), (int) (canvas.getY (ymin) - canvas.getY (ymax)));

        // A path far longer than the plot can hold means a corrupt frame: draw no curve at all.
        const auto lengthLimit = (float) (y.startPixel - y.endPixel) * (float) fftSize / 2.0f;
        const std::pair<bool, const juce::Path*> shown[] = { { r.showA, &levelPath[0] },     { r.showB, &levelPath[1] },
                                                             { r.showAPhase, &phasePath[0] }, { r.showBPhase, &phasePath[1] },
                                                             { r.showDiff, &diffPath },       { r.showPhaseDiff, &phaseDiffPath } };
        bool drawable = true;
        for (const auto& [isShown, path] : shown)
            if (isShown && path->getLength() >= lengthLimit && ! path->isEmpty())
                drawable = false;

        if (drawable)
        {
            // The translucency applies only to the level fills; phase, difference and
            // phase-difference strokes stay opaque.
            const auto alpha = frame.translucent ? 0.7f : 1.0f;
            const bool showLevel[2] = { r.showA, r.showB };
            const bool showPhase[2] = { r.showAPhase, r.showBPhase };
            const juce::Colour light[2] = { pluginALightColor, pluginBLightColor };
            const juce::Colour alt[2] = { pluginAAltColor, pluginBAltColor };
            const juce::PathStrokeType stroke (graphStrokeWidth);

            for (int s = 0; s < 2; ++s)
            {
                if (showLevel[s])
                {
                    g.setColour (light[s].withAlpha (alpha));
                    g.fillPath (levelPath[s]);
                }
                if (showPhase[s])
                {
                    juce::Path dashed;
                    const float dashes[] = { 2.0f, 4.0f };
                    // Dashes of 2 on, 4 off, in stroke units.
                    stroke.createDashedStroke (dashed, phasePath[s], dashes, 2, {}, 1.0f);
                    g.setColour (alt[s]);
                    g.strokePath (dashed, stroke);
                }
            }
            if (r.showDiff)
            {
                g.setColour (juce::Colours::violet);
                g.strokePath (diffPath, stroke);
            }
            if (r.showPhaseDiff)
            {
                g.setColour (juce::Colours::lightgreen);
                g.strokePath (phaseDiffPath, stroke);
            }
        }
    }

    if (frame.mouse)
    {
        g.setColour (juce::Colours::lightgrey);
        // On pixel centres, so the lines stay one pixel wide and sharp.
        const auto mx = std::floor (frame.mouse->x * rs) + 0.5f;
        const auto my = std::floor (frame.mouse->y * rs) + 0.5f;
        g.drawLine (mx, (float) y.startPixel * rs, mx, (float) y.endPixel * rs, 1.0f);
        g.drawLine ((float) canvas.xAxis.startPixel * rs, my, (float) canvas.xAxis.endPixel * rs, my, 1.0f);
    }
}
