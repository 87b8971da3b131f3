/*
 * Times plot code on synthetic data in the software renderer: the spectrum plot's rebuild plus
 * paint, and two oscilloscope views painted from a capture engine that is filled once before
 * timing.
 */
#include "Display/ScopePlot.h"
#include "Display/SpectrumPlot.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
juce::Image target (int width, int height)
{
    // The software image type keeps painting on the CPU renderer; the image is ARGB and starts
    // cleared.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

/** Rebuilding the paths from a noisy spectrum of N = 32768 and painting it at 1600 x 800
    physical pixels (800 x 400 at rendering scale 2) in the software renderer: every curve on. */
void spectrumRebuildAndPaint (benchmark::State& state)
{
    SpectrumSnapshot snapshot;
    snapshot.fftSize = 32768;
    snapshot.numBins = 16384;
    snapshot.sampleRate = 48000.0;
    // Seed 1 makes every run draw the same levels and phases.
    juce::Random random (1);
    for (int k = 0; k < snapshot.numBins; ++k)
    {
        const auto i = (size_t) k;
        // Bins sit 48000/32768 Hz apart, about 1.465 Hz, so the last of 16384 lands near 23998.5
        // Hz, just below half the rate.
        snapshot.frequency[i] = (float) k * 48000.0f / 32768.0f;
        snapshot.levelA[i] = -60.0f + 20.0f * random.nextFloat();
        snapshot.levelB[i] = -70.0f + 20.0f * random.nextFloat();
        snapshot.difference[i] = snapshot.levelA[i] - snapshot.levelB[i];
        snapshot.phaseA[i] = 360.0f * random.nextFloat() - 180.0f;
        snapshot.phaseB[i] = 360.0f * random.nextFloat() - 180.0f;
        snapshot.phaseDifference[i] = snapshot.phaseA[i] - snapshot.phaseB[i];
    }

    SpectrumPlot::ModeRecord mode;
    mode.showAPhase = mode.showBPhase = mode.showPhaseDiff = true;
    SpectrumPlot plot;
    plot.useSpectrumAxes();
    plot.layout ({ 0, 0, 800, 400 }, 1.0f);
    SpectrumPlot::Frame frame { &mode, true, 1.0f, 2.0f, juce::Point<float> (300.0f, 200.0f), {} };
    auto image = target (1600, 800);

    // Each iteration repeats both rebuild and paint, and each pass paints over the same image
    // through a fresh Graphics.
    for (auto _ : state)
    {
        plot.rebuild (snapshot, frame);
        juce::Graphics g (image);
        plot.paint (g, frame);
    }
}
BENCHMARK (spectrumRebuildAndPaint)->Unit (benchmark::kMillisecond);

/** A capture engine holding a finished capture of the given range and rate. */
struct FilledCapture
{
    FilledCapture (double rate, double rangeSec, bool envelopeBins, bool ioView)
    {
        parameter.chmode = 2;
        auto& r = record();
        r.scopeShowRangeSec = rangeSec;
        r.scopeTriggerMode = OscilloscopeCapture::TriggerNone;
        r.incrementalDisplayMode = false;
        r.scopeLongTermMode = envelopeBins;
        r.showIOview = ioView;
        capture->prepare (rate, true);

        const int chunk = 8192;
        std::vector<float> channels[4];
        for (auto& c : channels)
            c.resize ((size_t) chunk);
        // With 6 s at 192 kHz the target is 2,419,200 frames, fed as 296 chunks of 8192; 0.01 s at
        // 48 kHz needs 1008 frames and gets one chunk.
        const auto total = (int64_t) (2.1 * rangeSec * rate);
        for (int64_t done = 0; done < total; done += chunk)
        {
            for (int i = 0; i < chunk; ++i)
            {
                // Time carries on from done, so the 1 kHz sine stays continuous across chunk
                // edges.
                const auto t = (double) (done + i) / rate;
                channels[2][(size_t) i] = channels[3][(size_t) i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
                // Channels 0 and 1 carry 0.7 times channels 2 and 3, so the two pairs differ by a
                // fixed gain.
                channels[0][(size_t) i] = channels[1][(size_t) i] = 0.7f * channels[2][(size_t) i];
            }
            const float* pointers[4] = { channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data() };
            capture->processFrames (pointers, chunk);
        }
    }

    SpeAnaOscilloParameter::ModeDependentParameter& record() { return *parameter.modeDependentFor[(size_t) mode]; }

    // Members are built in declaration order, so parameter, mode and queue exist before capture is
    // made from them and before the constructor body fills it.
    SpeAnaOscilloParameter parameter;
    // record() reads modeDependentFor at this value, and the same atomic is handed to the capture.
    std::atomic<int> mode { 3 };
    LockFreeQueue<float> queue { 4096, 4 };
    std::unique_ptr<OscilloscopeCapture> capture = std::make_unique<OscilloscopeCapture> (parameter, mode, queue);
};

/** 6 s of 192 kHz capture in the envelope view, 1600 x 800 physical pixels. */
void scopeEnvelopeSixSeconds (benchmark::State& state)
{
    FilledCapture filled (192000.0, 6.0, true, false);
    ScopePlot plot;
    plot.layout ({ 0, 0, 800, 400 }, 1.0f, false);
    ScopePlot::Frame frame;
    frame.mode = &filled.record();
    frame.rs = 2.0f;
    frame.sampleRate = 192000.0;
    auto image = target (1600, 800);

    // Only painting is timed; the capture was filled when filled was constructed.
    for (auto _ : state)
    {
        juce::Graphics g (image);
        plot.paintTvL (g, *filled.capture, frame);
    }
}
BENCHMARK (scopeEnvelopeSixSeconds)->Unit (benchmark::kMillisecond);

/** The input-versus-output view: 1000 points, its grid and titles, 800 x 800 physical pixels. */
void inputVersusOutput (benchmark::State& state)
{
    FilledCapture filled (48000.0, 0.01, false, true);
    ScopePlot plot;
    plot.layout ({ 0, 0, 800, 400 }, 1.0f, true);
    ScopePlot::Frame frame;
    frame.mode = &filled.record();
    frame.rs = 2.0f;
    frame.sampleRate = 48000.0;
    auto image = target (1600, 800);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        plot.paintIvO (g, *filled.capture, frame);
    }
}
BENCHMARK (inputVersusOutput)->Unit (benchmark::kMillisecond);
} // namespace
