/*
 * Builds synthetic spectrum snapshots, renders them through the spectrum plot at several zoom and
 * rendering scales, and checks colours and rows against the plot's axes. The render helper always
 * lays out in logical pixels, rebuilds the curves from the snapshot and then paints into an image
 * rs times larger. Checks that follow read plot.canvas from that same layout. Other tests call the
 * plot's text read-out, the note-name functions and the bin maker with its path builders directly,
 * without an image.
 */
#include "Display/SpectrumPlot.h"
#include "PlotImages.h"
#include "Plot/NoteNames.h"

#include <gtest/gtest.h>

using namespace tavlin::test;

namespace
{
constexpr int width = 800;
constexpr int height = 600;

/** A snapshot of N = 4096 at 48 kHz whose levels come from functions of the frequency. */
SpectrumSnapshot makeSnapshot (const std::function<float (float)>& levelA, const std::function<float (float)>& levelB)
{
    // Bin k sits at k times 48000 / 4096, or 11.71875 Hz, so the 2048 bins reach about 23988 Hz.
    // The difference is A minus B and every phase is zero.
    SpectrumSnapshot s;
    s.fftSize = 4096;
    s.numBins = 2048;
    s.sampleRate = 48000.0;
    for (int k = 0; k < s.numBins; ++k)
    {
        const auto f = (float) k * 48000.0f / 4096.0f;
        const auto i = (size_t) k;
        s.frequency[i] = f;
        s.levelA[i] = levelA (f);
        s.levelB[i] = levelB (f);
        s.difference[i] = s.levelA[i] - s.levelB[i];
        s.phaseA[i] = s.phaseB[i] = s.phaseDifference[i] = 0.0f;
    }
    return s;
}

struct Rendered
{
    juce::Image image;
    SpectrumPlot plot;
};

SpectrumPlot::ModeRecord onlyShown (bool a, bool b, bool diff)
{
    SpectrumPlot::ModeRecord r;
    r.showA = a;
    r.showB = b;
    r.showDiff = diff;
    // Phase curves are always off, so only the chosen level and difference curves can add coloured
    // pixels.
    r.showAPhase = r.showBPhase = r.showPhaseDiff = false;
    return r;
}

void render (SpectrumPlot& plot, juce::Image& image, const SpectrumSnapshot& s, const SpectrumPlot::Frame& frame)
{
    // With ui 1.5 and rs 2, the layout is 1200 by 900 and the image is 2400 by 1800.
    plot.layout ({ 0, 0, (int) (width * frame.ui), (int) (height * frame.ui) }, frame.ui);
    plot.rebuild (s, frame);
    image = blankImage (juce::roundToInt (width * frame.ui * frame.rs), juce::roundToInt (height * frame.ui * frame.rs));
    juce::Graphics g (image);
    plot.paint (g, frame);
}

struct Scales
{
    float ui, rs;
};

class SpectrumLevelRow : public testing::TestWithParam<Scales>
{
};

// A flat spectrum at -40 dB fills from -120 dB up to exactly the row the axis gives -40 dB,
// in every column of the plot, at every zoom and rendering scale.
TEST_P (SpectrumLevelRow, FlatLevelTopsOutAtItsAxisRow)
{
    const auto [ui, rs] = GetParam();
    const auto r = onlyShown (true, false, false);
    SpectrumPlot::Frame frame { &r, false, ui, rs, {}, {} };
    SpectrumPlot plot;
    plot.useSpectrumAxes();
    juce::Image image;
    render (plot, image, makeSnapshot ([] (float) { return -40.0f; }, [] (float) { return -120.0f; }), frame);
    keepImage (image, "spectrum-level-ui" + juce::String (ui) + "-rs" + juce::String (rs));

    const auto expectedTop = plot.canvas.getY (-40.0f);
    const auto plotBottom = plot.canvas.getY (-120.0f);
    for (float f : { 50.0f, 200.0f, 1000.0f, 5000.0f, 15000.0f })
    {
        // One pixel right of the frequency's x, so the column is inside that frequency's stretch
        // of the curve and not on its left edge.
        const auto x = (int) plot.canvas.getX (f) + 1;
        const auto rows = rowsMatching (image, x, 0, image.getHeight(), isSignalA);
        ASSERT_TRUE (rows) << "no level drawn at " << f << " Hz";
        EXPECT_NEAR (rows->first, expectedTop, 1.0) << f << " Hz";
        EXPECT_NEAR (rows->second, plotBottom, 1.5) << f << " Hz";
    }
    // The plot frame's right label column holds the difference axis: labels stay inside the image.
    EXPECT_LE (plot.canvas.getX (20000.0f) + 40.0f * rs * ui, (float) image.getWidth());
}

INSTANTIATE_TEST_SUITE_P (ZoomAndRenderingScale, SpectrumLevelRow,
                          testing::Values (Scales { 1.0f, 1.0f }, Scales { 2.0f, 1.0f }, Scales { 1.0f, 2.0f },
                                           Scales { 1.5f, 2.0f }));

class SpectrumResponseGain : public testing::TestWithParam<float>
{
};

// The frequency-response view: a notch of the given gain around 1 kHz in A against a flat B
// draws A's top and the difference line (on the left axis) at the gain axis's row for it.
// At -20 dB, the axis's lower edge, only the upper half of the line stays inside the plot.
TEST_P (SpectrumResponseGain, GainAtOneKilohertzIsAtItsRow)
{
    const auto gain = GetParam();
    auto r = onlyShown (true, false, true);
    // With B flat at 0 dB, the difference equals the notch gain inside 700 to 1400 Hz.
    r.diffAxis = 1;
    SpectrumPlot::Frame frame { &r, true, 1.0f, 1.0f, {}, {} };
    SpectrumPlot plot;
    plot.useResponseAxes();
    juce::Image image;
    const auto notch = [gain] (float f) { return f > 700.0f && f < 1400.0f ? gain : 0.0f; };
    render (plot, image, makeSnapshot (notch, [] (float) { return 0.0f; }), frame);
    keepImage (image, "response-gain" + juce::String (gain));

    const auto x = (int) plot.canvas.getX (1000.0f) + 1;
    const auto row = plot.canvas.getY (gain);
    const auto rowsDiff = rowsMatching (image, x, 0, image.getHeight(), isViolet);
    ASSERT_TRUE (rowsDiff);
    // The violet line is checked from one row above the gain's row down to that row. At -20 dB the
    // lower end is clipped to the last row above the axis's bottom edge.
    EXPECT_NEAR (rowsDiff->first, row - 1.0f, 1.0);
    EXPECT_NEAR (rowsDiff->second, juce::jmin (row, plot.canvas.getY (-20.0f) - 1.0f), 1.0);

    if (gain > -20.0f)
    {
        const auto rowsA = rowsMatching (image, x, 0, image.getHeight(), isSignalA);
        ASSERT_TRUE (rowsA);
        EXPECT_NEAR (rowsA->first, row + 1.0f, 1.0) << "the area starts under the difference line";
    }

    // Away from the notch A sits at 0 dB, the middle of the gain axis.
    const auto rowsFlat = rowsMatching (image, (int) plot.canvas.getX (5000.0f) + 1, 0, image.getHeight(), isSignalA);
    ASSERT_TRUE (rowsFlat);
    EXPECT_NEAR (rowsFlat->first, plot.canvas.getY (0.0f) + 1.0f, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Gains, SpectrumResponseGain, testing::Values (-20.0f, -10.0f, 6.0f));

TEST (SpectrumResponseView, NoCurveShownDrawsOnlyAxes)
{
    const auto r = onlyShown (false, false, false);
    SpectrumPlot::Frame frame { &r, true, 1.0f, 1.0f, {}, {} };
    SpectrumPlot plot;
    plot.useSpectrumAxes();
    juce::Image image;
    render (plot, image, makeSnapshot ([] (float) { return -10.0f; }, [] (float) { return -10.0f; }), frame);

    const auto all = image.getBounds();
    EXPECT_EQ (countMatching (image, all, isSignalA), 0);
    EXPECT_EQ (countMatching (image, all, isSignalB), 0);
    // The snapshot's levels are on screen, but with every curve hidden, grid grey is the only
    // colour expected.
    EXPECT_GT (countMatching (image, all, isGridGrey), 1000)
        << "grid lines expected";
}

// A spectrum whose levels jump between extremes from bin to bin: still one column per pixel,
// so the paths stay short and the curves are drawn.
TEST (SpectrumReduction, NoisySpectrumKeepsOnePointPerColumn)
{
    const auto r = onlyShown (true, true, true);
    SpectrumPlot::Frame frame { &r, true, 1.0f, 1.0f, {}, {} };
    SpectrumPlot plot;
    plot.useSpectrumAxes();
    juce::Image image;
    int k = 0;
    // makeSnapshot calls the level function once per bin in order, so the counter makes
    // neighbouring bins alternate between -10 and -110 dB.
    render (plot, image, makeSnapshot ([&] (float) { return (k++ % 2) ? -110.0f : -10.0f; }, [] (float) { return -60.0f; }), frame);

    const auto plotWidth = plot.canvas.getX (20000.0f) - plot.canvas.getX (1.0f);
    // The width is measured in logical pixels from 1 Hz to 20 kHz. One extra item is allowed for
    // the column at the edge.
    EXPECT_LE ((float) plot.levelBins[0].items.size(), plotWidth + 1.0f);
    EXPECT_LE ((float) plot.diffBins.items.size(), plotWidth + 1.0f);
    EXPECT_GT (countMatching (image, image.getBounds(), isSignalA), 100);
}

struct ReadOutCase
{
    float frequency;
    const char* expected;
};

class CrosshairReadOut : public testing::TestWithParam<ReadOutCase>
{
};

// The text for a mouse position: the frequency under it and the nearest note with its cents.
TEST_P (CrosshairReadOut, NamesFrequencyAndNote)
{
    SpectrumPlot plot;
    plot.layout ({ 0, 0, width, height }, 1.0f);
    // Only layout is needed: readOutAt maps an x position back to a frequency through the same
    // axis.
    const auto mouseX = plot.canvas.xAxis.get (GetParam().frequency);
    EXPECT_EQ (plot.readOutAt (mouseX), juce::String (GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P (Positions, CrosshairReadOut,
                          testing::Values (ReadOutCase { 440.0f, "440.00 Hz, A3(0.0 cent)" },
                                           ReadOutCase { 632.456f, "632.46 Hz, D#4(+28.2 cent)" },
                                           ReadOutCase { 20.0f, "20.00 Hz, D#-1(+48.7 cent)" },
                                           ReadOutCase { 261.626f, "261.63 Hz, C3(+0.0 cent)" }));

// With the mouse inside, the read-out is drawn top left and the crosshair crosses at the mouse.
TEST (CrosshairReadOut, DrawsTextAndLinesAtTheMouse)
{
    const auto r = onlyShown (false, false, false);
    SpectrumPlot plot;
    plot.useSpectrumAxes();
    // The same plot is used at both scales; render lays it out again each time.
    for (float rs : { 1.0f, 2.0f })
    {
        const juce::Point<float> mouse (300.0f, 250.0f);
        SpectrumPlot::Frame frame { &r, true, 1.0f, rs, mouse, {} };
        juce::Image image;
        render (plot, image, makeSnapshot ([] (float) { return -50.0f; }, [] (float) { return -50.0f; }), frame);
        keepImage (image, "crosshair-rs" + juce::String (rs));

        const auto mx = (int) (mouse.x * rs);
        const auto my = (int) (mouse.y * rs);
        // The mouse is given in logical pixels and the image is read in device pixels, so every
        // offset is multiplied by rs.
        EXPECT_TRUE (isBrightGrey (image.getPixelAt (mx, my + (int) (100 * rs)))) << "vertical line, rs " << rs;
        EXPECT_TRUE (isBrightGrey (image.getPixelAt (mx + (int) (100 * rs), my))) << "horizontal line, rs " << rs;
        const auto textBox = juce::Rectangle<int> (0, 0, (int) (150 * rs), (int) (20 * rs));
        EXPECT_GT (countMatching (image, textBox, [] (juce::Colour c) { return c.getRed() > 60; }), 20) << "read-out text";
    }
}

struct NoteCase
{
    int note;
    const char* name;
    bool white;
};

class NoteNames : public testing::TestWithParam<NoteCase>
{
};

TEST_P (NoteNames, NameAndKeyColour)
{
    // Starts as the opposite of the expected value, so the check fails unless getNoteString writes
    // the flag. Notes -1 and 128 give "-", and their flag is not checked.
    bool white = ! GetParam().white;
    EXPECT_EQ (getNoteString (GetParam().note, &white), juce::String (GetParam().name));
    if (GetParam().note >= 0 && GetParam().note < 128)
        EXPECT_EQ (white, GetParam().white);
}

INSTANTIATE_TEST_SUITE_P (Range, NoteNames,
                          testing::Values (NoteCase { -1, "-", false }, NoteCase { 128, "-", false }, NoteCase { 0, "C-2", true },
                                           NoteCase { 60, "C3", true }, NoteCase { 69, "A3", true }, NoteCase { 70, "A#3", false },
                                           NoteCase { 127, "G8", true }));

TEST (NoteNames, FrequenciesOutsideTheNoteRangeHaveNoName)
{
    float cents = 0.0f;
    EXPECT_EQ (getNotFromFrequency (0.0f, &cents), "-");
    EXPECT_EQ (getNotFromFrequency (10000.0f, &cents), "D#8");
    EXPECT_EQ (getNotFromFrequency (20000.0f, &cents), "-");
    // A null cents pointer is accepted for out-of-range input.
    EXPECT_EQ (getNotFromFrequency (40000.0f, nullptr), "-");
}

TEST (NonUniformBinsMaker, CloserThanMinWidthMergesAndMinMaxStrokeSpansBoth)
{
    // A minimum width of 1: x 10.5 is less than 1 from 10 and joins its bin, keeping min 50 and
    // max 80. x 11 is exactly 1 away and starts a second bin.
    NonUniformBinsMaker bins (1.0f);
    bins.add (10.0f, 50.0f);
    bins.add (10.5f, 80.0f);
    bins.add (11.0f, 60.0f);
    ASSERT_EQ (bins.items.size(), 2u);
    EXPECT_EQ (bins.items[0].second.min, 50.0f);
    EXPECT_EQ (bins.items[0].second.max, 80.0f);

    juce::Path path;
    makeMinMaxStroke (path, bins);
    const auto box = path.getBounds();
    // The y range is 50 to 80 because the second bin's 60 lies within the first bin's span.
    EXPECT_FLOAT_EQ (box.getY(), 50.0f);
    EXPECT_FLOAT_EQ (box.getBottom(), 80.0f);

    juce::Path area;
    // The area is closed down to 200. Its top is the smallest y of all the bins, the highest point
    // on screen.
    makeEnclosedMinStroke (area, bins, 200.0f);
    EXPECT_FLOAT_EQ (area.getBounds().getY(), 50.0f) << "the area follows the highest point of each column";
    EXPECT_FLOAT_EQ (area.getBounds().getBottom(), 200.0f);

    bins.reset();
    EXPECT_TRUE (bins.items.empty());
    // reset empties the items but keeps their storage, which stays at 2000 entries or more.
    EXPECT_GE (bins.items.capacity(), 2000u);
}
} // namespace
