/*
 * Renders oscilloscope captures into images and checks pixel rows and colours against the plot's
 * own coordinate mapping. The ScopeImage fixture owns the parameters, a capture engine built on
 * them and a plot. A test sets fields through record(), calls capture to push synthetic channels
 * straight into the engine, then calls render to lay out and paint one frame. Pixel checks come
 * after render because they read plot.canvas or plot.ioCanvas as that call laid them out. The
 * static geometry and label helpers are also tested directly, without an image.
 */
#include "Display/ScopePlot.h"
#include "PlotImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tavlin::test;

namespace
{
// Shared by the engine's prepare, the frame's sample rate and the test signals, so that sample
// counts and times agree.
constexpr double rate = 48000.0;

/** A capture engine fed directly on the test thread, and a plot drawing it into an image. */
class ScopeImage : public testing::Test
{
protected:
    ScopeImage() { parameter.chmode = 2; }

    // Picks the record for the current mode, which is 1 here, so every setting written through it
    // lands in the record that render hands to the plot.
    SpeAnaOscilloParameter::ModeDependentParameter& record() { return *parameter.modeDependentFor[(size_t) mode.load()]; }

    void capture (double rangeSec, const std::function<float (int)>& a, const std::function<float (int)>& b, bool envelope = false)
    {
        record().scopeShowRangeSec = rangeSec;
        record().scopeTriggerMode = OscilloscopeCapture::TriggerNone;
        record().incrementalDisplayMode = false;
        record().scopeLongTermMode = envelope;
        // Prepared after the settings are written, so the new range, trigger and long-term mode
        // apply to this capture.
        engine->prepare (rate, true);

        // Two whole ranges, so one capture is finished and shown.
        const auto total = (int) (2.2 * rangeSec * rate) + 2048;
        // Channels 0 and 1 both carry a, and 2 and 3 both carry b.
        std::vector<float> channels[4];
        for (auto& c : channels)
            c.resize ((size_t) total);
        for (int i = 0; i < total; ++i)
        {
            channels[0][(size_t) i] = channels[1][(size_t) i] = a (i);
            channels[2][(size_t) i] = channels[3][(size_t) i] = b (i);
        }
        const float* pointers[4] = { channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data() };
        // The whole buffer goes in as one block, so the capture is complete without any real-time
        // thread.
        engine->processFrames (pointers, total);
        // Without a finished capture there is nothing to draw, so a render after this would check
        // an empty plot.
        ASSERT_GT (engine->getCompletedCaptures(), 0u);
    }

    // Layout uses logical pixels, 800 by 400 times ui, while the image is rs times larger. For
    // example, ui 2 and rs 1 gives a 1600 by 800 layout and image, and ui 1 and rs 2 gives an 800
    // by 400 layout in a 1600 by 800 image. The frame passes rs on to paint.
    juce::Image render (float ui, float rs, bool showThreshold = false, float threshold = 0.0f)
    {
        ScopePlot::Frame frame;
        frame.mode = &record();
        frame.ui = ui;
        frame.rs = rs;
        frame.sampleRate = rate;
        frame.showThreshold = showThreshold;
        frame.threshold = threshold;
        const auto w = (int) (800 * ui), h = (int) (400 * ui);
        plot.layout ({ 0, 0, w, h }, ui, record().showIOview);
        auto image = blankImage (juce::roundToInt (w * rs), juce::roundToInt (h * rs));
        juce::Graphics g (image);
        plot.paint (g, *engine, frame);
        return image;
    }

    SpeAnaOscilloParameter parameter;
    std::atomic<int> mode { 1 }; // Oscilloscope
    LockFreeQueue<float> queue { 4096, 4 };
    std::unique_ptr<OscilloscopeCapture> engine = std::make_unique<OscilloscopeCapture> (parameter, mode, queue);
    ScopePlot plot;
};

struct SineCase
{
    double rangeSec;
    bool envelopeMode;
    float ui, rs;
};

class ScopeSine : public ScopeImage, public testing::WithParamInterface<SineCase>
{
};

// A full-scale sine reaches the plot's top and bottom rows, whether drawn as a polyline through
// every sample, as the per-pixel envelope or from the envelope bins.
TEST_P (ScopeSine, FullScaleSineSpansTopToBottomRow)
{
    const auto p = GetParam();
    record().showB = false;
    record().showDiff = false;
    // The sine is 1 kHz, so one period is 48 samples: 10 periods in 0.01 s and 100 in 0.1 s.
    capture (p.rangeSec, [] (int i) { return std::sin ((float) i * 2.0f * juce::MathConstants<float>::pi * 1000.0f / (float) rate); },
             [] (int) { return 0.0f; }, p.envelopeMode);
    const auto image = render (p.ui, p.rs);
    keepImage (image, "scope-sine-" + juce::String (p.rangeSec) + (p.envelopeMode ? "-bins" : "") + "-ui" + juce::String (p.ui)
                          + "-rs" + juce::String (p.rs));

    // The first and last rows inside the plot's clip.
    const auto top = (int) plot.canvas.getY (1.0f);
    const auto bottom = (int) plot.canvas.getY (-1.0f) - 1;
    const auto left = (int) plot.canvas.getX (0.0f);
    const auto right = (int) plot.canvas.getX ((float) p.rangeSec);
    int highest = image.getHeight(), lowest = -1;
    // Two columns at each edge are skipped. highest and lowest start outside the image, so any
    // matching column tightens them.
    for (int x = left + 2; x < right - 2; ++x)
        if (const auto rows = rowsMatching (image, x, 0, image.getHeight(), isSignalAHue))
        {
            highest = juce::jmin (highest, rows->first);
            lowest = juce::jmax (lowest, rows->second);
        }
    EXPECT_NEAR (highest, top, 1.0);
    EXPECT_NEAR (lowest, bottom, 1.0);
}

// The five cases are: a short range, a long range, the long range at ui 2, the short range at rs
// 2, and the long range in long-term (envelope) mode.
INSTANTIATE_TEST_SUITE_P (Ways, ScopeSine,
                          testing::Values (SineCase { 0.01, false, 1.0f, 1.0f }, SineCase { 0.1, false, 1.0f, 1.0f },
                                           SineCase { 0.1, false, 2.0f, 1.0f }, SineCase { 0.01, false, 1.0f, 2.0f },
                                           SineCase { 0.1, true, 1.0f, 1.0f }));

TEST (ScopeGeometry, EnvelopeTakesOverAboveOneWavePerPixel)
{
    int spp = 0;
    // 0.1 s at 48 kHz is 4800 samples over 740 columns, about 6.5 per column, and spp comes out 7.
    // At 0.01 s there are 480 samples, fewer than one per column.
    EXPECT_TRUE (ScopePlot::usesEnvelope (0.1, 48000.0, 740, spp));
    EXPECT_EQ (spp, 7);
    EXPECT_FALSE (ScopePlot::usesEnvelope (0.01, 48000.0, 740, spp));
}

struct GridCase
{
    double range;
    int exponent;
    int lastLine;
    const char* lastLabel;
};

class ScopeGrid : public testing::TestWithParam<GridCase>
{
};

TEST_P (ScopeGrid, StepAndLabels)
{
    const auto c = GetParam();
    EXPECT_EQ (ScopePlot::gridExponent (c.range), c.exponent);
    EXPECT_EQ (ScopePlot::timeLabel (c.lastLine, c.exponent), juce::String (c.lastLabel));
}

INSTANTIATE_TEST_SUITE_P (Ranges, ScopeGrid,
                          testing::Values (GridCase { 0.1, -2, 10, "100ms" }, GridCase { 6.0, 0, 6, "6s" },
                                           GridCase { 0.001, -4, 10, "1000us" }, GridCase { 0.3, -2, 30, "300ms" }));

// The threshold line sits at the threshold on B's gain and offset, and covers time 0 to 1 s.
TEST_F (ScopeImage, ThresholdLineAtItsLevelOnBsScale)
{
    record().scopeYexg2 = 2.0f;
    record().scopeYoffset2 = -0.25f;
    record().showA = record().showB = record().showDiff = false;
    // A 2 s range with the long-term mode on, so the plot shows time past the line's 1 s end.
    capture (2.0, [] (int) { return 0.0f; }, [] (int) { return 0.0f; }, true);
    const auto image = render (1.0f, 1.0f, true, 0.3f);
    keepImage (image, "threshold");

    // The threshold goes through B's gain and offset: 0.3 times 2 minus 0.25 is 0.35.
    const auto expected = plot.canvas.getY (0.3f * 2.0f - 0.25f);
    const auto rows = rowsMatching (image, (int) plot.canvas.getX (0.5f), 0, image.getHeight(),
                                    [] (juce::Colour c) { return isBrightGrey (c); });
    ASSERT_TRUE (rows);
    // Adding 1 to the last row and halving gives the centre of the lit span. That centre, and not
    // its first row, is compared with the threshold's y.
    EXPECT_NEAR ((rows->first + rows->second + 1) / 2.0, expected, 1.0);
    EXPECT_FALSE (rowsMatching (image, (int) plot.canvas.getX (1.5f), 0, image.getHeight(),
                                [] (juce::Colour c) { return isBrightGrey (c); }))
        << "beyond 1 s no threshold line";

    // Same plot and layout, with only showThreshold off.
    const auto hidden = render (1.0f, 1.0f, false, 0.3f);
    EXPECT_FALSE (rowsMatching (hidden, (int) plot.canvas.getX (0.5f), 0, hidden.getHeight(),
                                [] (juce::Colour c) { return isBrightGrey (c); }));
}

// The input-versus-output scatter of a 2:1 compressor's static curve (threshold 0.25) lies on
// that curve: every white point maps back to a pair within a pixel and a half of it.
TEST_F (ScopeImage, ScatterOfTwoToOneCurveLiesOnTheCurve)
{
    record().showIOview = true;
    // Below 0.25 in magnitude the input passes unchanged; above it the excess is halved. For
    // example, 0.9 gives 0.25 + 0.325 = 0.575.
    const auto curve = [] (float x) {
        const auto m = std::abs (x);
        return std::copysign (m < 0.25f ? m : 0.25f + (m - 0.25f) / 2.0f, x);
    };
    // 100 Hz lasts 480 samples, so the 0.01 s range holds exactly one period, from -0.9 to 0.9.
    const auto input = [] (int i) { return 0.9f * std::sin ((float) i * 2.0f * juce::MathConstants<float>::pi * 100.0f / (float) rate); };
    capture (0.01, [&] (int i) { return curve (input (i)); }, input);

    for (float rs : { 1.0f, 2.0f })
    {
        const auto image = render (1.0f, rs);
        keepImage (image, "scatter-rs" + juce::String (rs));
        const auto& io = plot.ioCanvas;
        // The box between -1 and 1 on both axes, shrunk by one pixel on each side so the frame's
        // own pixels are not counted.
        const auto area = juce::Rectangle<int>::leftTopRightBottom ((int) io.getX (-1.0f) + 1, (int) io.getY (1.0f) + 1,
                                                                     (int) io.getX (1.0f) - 1, (int) io.getY (-1.0f) - 1);
        int points = 0;
        float lowest = 1.0f, highest = -1.0f;
        // Measured in logical pixels, like the axes' inverseGet, so the tolerance does not depend
        // on rs.
        const auto pixelsPerUnit = (io.getX (1.0f) - io.getX (0.0f));
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                if (! isBrightGrey (image.getPixelAt (x, y), 200))
                    continue;
                ++points;
                // The device pixel's centre is divided by rs to get a logical coordinate, then
                // mapped back to a value. x holds B, the input, and y holds A, the output.
                const auto b = io.xAxis.inverseGet (((float) x + 0.5f) / rs);
                const auto a = io.yAxis.inverseGet (((float) y + 0.5f) / rs);
                // A lit pixel's centre is within 1 px of its point on each axis, and the curve's
                // slope is at most 1: 2 px, and a little for the rounding of both axes.
                EXPECT_NEAR (a, curve (b), 2.25f / pixelsPerUnit) << "point at " << x << ", " << y;
                lowest = juce::jmin (lowest, b);
                highest = juce::jmax (highest, b);
            }
        EXPECT_GT (points, 100);
        // The input reaches ±0.9, so points beyond ±0.8 show that both ends of the curve are
        // drawn.
        EXPECT_LT (lowest, -0.8f);
        EXPECT_GT (highest, 0.8f);
    }
}
} // namespace
