/*
 * Runs the oscilloscope and dynamics analyses on a pre/post pair wrapped around the chain. The
 * order is fixed: prepare and pair, settle, trigger latency correction and wait until it ends,
 * then require a confident latency. Next it sets the post instance's mode record, lets the delayed
 * path fill, and captures one finished display frame. From that frame's samples and envelope bins
 * it derives peaks, step levels and settle times, and it can write CSV files and a PNG. Channel A
 * is the processed path and B the bypassed one, so B serves as the input in every gain.
 */
#include "ScopeRun.h"
#include "PngPicture.h"

#include "Analysis/OscilloscopeCapture.h"
#include "ChainError.h"
#include "Harness/PairHarness.h"

#include <cmath>
#include <cstdio>

namespace
{
// Indexed by trigger mode minus one; mode 0 or any value outside 1 to 4 is reported as "never".
const char* const triggerLabels[] = { "None", "Edge Upward", "Edge Downward", "First Non-Zero" };

/** The pair around the chain, fed from the input one block at a time. */
class ScopeSession
{
public:
    // One vector per channel, each a block long. pointers takes their data addresses once, and the
    // vectors are never resized afterwards, so those addresses stay valid.
    ScopeSession (PluginChain& chainToUse, InputSignal& inputToUse, const ChainOptions& options)
        : harness ({ options.sampleRate, options.blockSize, options.numChannels, options.group }),
          input (inputToUse),
          buffer ((size_t) options.numChannels, std::vector<float> ((size_t) options.blockSize))
    {
        for (auto& channel : buffer)
            pointers.push_back (channel.data());
        harness.setChain ([&chainToUse] (juce::AudioBuffer<float>& block) { chainToUse.process (block); });
    }

    /** Runs blocks for `seconds`, or until `done` returns true after a block. */
    template <typename Done>
    void run (double seconds, Done&& done)
    {
        const auto& options = harness.getOptions();
        // Frames are rounded up and whole blocks run, so a call can overshoot by up to one block;
        // 0.05 s at 48 kHz is 2400 frames, which with 512-frame blocks runs 5 blocks.
        const auto frames = (int64_t) std::ceil (seconds * options.sampleRate);

        for (int64_t n = 0; n < frames; n += options.blockSize)
        {
            input.fill (pointers.data(), options.numChannels, options.blockSize);
            // Input and output share the same buffers, so the pair processes in place; the next
            // fill overwrites the result before it is used again.
            harness.processBlock (pointers.data(), pointers.data(), options.blockSize);
            // The stop test runs after each block, so at least one block is always processed when
            // frames is above zero.
            if (done())
                return;
        }
    }

    void run (double seconds)
    {
        run (seconds, [] { return false; });
    }

    PairHarness harness;

private:
    InputSignal& input;
    std::vector<std::vector<float>> buffer;
    std::vector<float*> pointers;
};

struct Captured
{
    std::vector<float> a, b;
    std::vector<Bin> binsA, binsB;
};

Captured copyDisplayed (const OscilloscopeCapture& capture)
{
    Captured out;
    capture.readDisplayed ([&] (const auto& view) {
        // The length of the last capture is clamped to the buffer's capacity before any sample is
        // read.
        const auto length = juce::jmin (view.lastCaptureLength(), OscilloscopeCapture::sampleCapacity);
        // Every bin below length / binSize closed inside this capture.
        const auto bins = juce::jmin (length / view.binSize(), OscilloscopeCapture::binCapacity);

        // Channel 0 of the view goes to A and channel 1 to B.
        for (int i = 0; i < length; ++i)
        {
            out.a.push_back (view.sample (0, i));
            out.b.push_back (view.sample (1, i));
        }
        for (int k = 0; k < bins; ++k)
        {
            out.binsA.push_back (view.bin (0, k));
            out.binsB.push_back (view.bin (1, k));
        }
    });
    return out;
}

/** dBFS with a full-scale sine at 0. */
double sineDbfs (const std::vector<float>& x, size_t from, size_t to)
{
    // The mean square is doubled before the root, so a full-scale sine, with a mean square of 0.5,
    // reads 0 dBFS.
    double sum = 0.0;
    for (auto i = from; i < to && i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    // The range is clipped to the vector and counts at least 1, so a range that is empty or past
    // the end gives -200 dBFS instead of dividing by zero.
    const auto count = (double) juce::jmax ((size_t) 1, juce::jmin (to, x.size()) - juce::jmin (from, x.size()));
    return juce::Decibels::gainToDecibels (std::sqrt (2.0 * sum / count), -200.0);
}

/** Gain of bin k in dB, or nothing while the input is silent. */
std::optional<double> binGainDb (const Captured& c, size_t k)
{
    // A bin whose input B is at or below 1e-12 counts as silent, and a zero output A has no
    // logarithm; neither bin gets a gain.
    if (c.binsB[k].sumSquares <= 1.0e-12f || c.binsA[k].sumSquares <= 0.0f)
        return {};
    // sumSquares are energies, so the ratio is taken as 10 log10; an output with ten times the
    // input energy gives +10 dB.
    return 10.0 * std::log10 ((double) c.binsA[k].sumSquares / (double) c.binsB[k].sumSquares);
}

/** Time after `stepStart` until the gain stays within the tolerance of its value over the
    step's last quarter; nothing when the capture does not cover the step. */
std::optional<double> settleTime (const Captured& c, double stepStart, double stepEnd, double binSeconds)
{
    // The steady gain is the average over the step's last quarter; a step from 1.0 to 1.5 s is
    // averaged from 1.375 s.
    const auto steadyFrom = stepStart + 0.75 * (stepEnd - stepStart);
    if (c.binsB.empty() || (double) c.binsB.size() * binSeconds < stepEnd)
        return {};

    double sum = 0.0;
    int count = 0;
    // Only bins lying wholly inside the window count, so a bin straddling the step's end never
    // mixes the two steps.
    for (size_t k = 0; k < c.binsB.size(); ++k)
        if (const auto t = (double) k * binSeconds; t >= steadyFrom && t + binSeconds <= stepEnd)
            if (const auto g = binGainDb (c, k))
            {
                sum += *g;
                ++count;
            }
    if (count == 0)
        return {};

    const auto steady = sum / count;
    double settled = 0.0;
    // The result is the end of the last bin inside the step whose gain strays beyond the
    // tolerance, measured from stepStart. With 10 ms bins and the last stray bin starting 40 ms
    // in, it is 0.05 s; with no stray bin it is 0.
    for (size_t k = 0; k < c.binsB.size(); ++k)
        if (const auto t = (double) k * binSeconds; t >= stepStart && t + binSeconds <= stepEnd)
            if (const auto g = binGainDb (c, k); g && std::abs (*g - steady) > ScopeReport::settleToleranceDb)
                settled = t + binSeconds - stepStart;
    return settled;
}

juce::File envelopeFileFor (const juce::File& waveform)
{
    return waveform.getSiblingFile (waveform.getFileNameWithoutExtension() + "-envelope.csv");
}

// Writes one row per sample, then one row per envelope bin with the bin's RMS taken from
// sumSquares over binSize. The gain column is left empty where binGainDb finds the input silent.
void writeCsv (const Captured& c, double sampleRate, int binSize, const juce::File& waveform, const juce::File& envelope)
{
    // The parent directory is created first; a file that cannot be opened throws with the run
    // code.
    const auto open = [] (const juce::File& file) {
        file.getParentDirectory().createDirectory();
        auto* f = std::fopen (file.getFullPathName().toRawUTF8(), "w");
        if (f == nullptr)
            throw ChainError (ChainError::run, ("cannot write " + file.getFullPathName()).toStdString());
        return f;
    };

    auto* w = open (waveform);
    std::fprintf (w, "sample,time_s,A,B\n");
    for (size_t i = 0; i < c.a.size(); ++i)
        std::fprintf (w, "%zu,%.9g,%.9g,%.9g\n", i, (double) i / sampleRate, (double) c.a[i], (double) c.b[i]);
    std::fclose (w);

    auto* e = open (envelope);
    std::fprintf (e, "bin,time_s,A_min,A_max,A_rms,B_min,B_max,B_rms,gain_db\n");
    for (size_t k = 0; k < c.binsA.size(); ++k)
    {
        const auto& ba = c.binsA[k];
        const auto& bb = c.binsB[k];
        std::fprintf (e, "%zu,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,", k, (double) k * binSize / sampleRate,
                      (double) ba.min, (double) ba.max, std::sqrt ((double) ba.sumSquares / binSize),
                      (double) bb.min, (double) bb.max, std::sqrt ((double) bb.sumSquares / binSize));
        if (const auto g = binGainDb (c, k))
            std::fprintf (e, "%.6f", *g);
        std::fprintf (e, "\n");
    }
    std::fclose (e);
}

// Finds the burst's two steps from the generator settings, measures each step's input and output
// level over its last quarter, and takes attack and release from the envelope bins.
void summariseDynamics (ScopeReport& report, const Captured& c, const SignalGeneratorParameter& generator, double rate,
                        int binSize)
{
    // The burst's steps, from the generator's settings: lengths in sixths of the interval.
    const auto unit = generator.repeatIntervalSec / 6.0;
    const auto loudEnd = generator.burstOn1PeriodSec * unit;
    const auto quietEnd = loudEnd + generator.burstOn2PeriodSec * unit;
    // With an interval of 3 s and on-periods of 2 and 1, the unit is 0.5 s, so loud runs from 0 to
    // 1 s and quiet from 1 to 1.5 s.
    const double bounds[2][2] = { { 0.0, loudEnd }, { loudEnd, quietEnd } };
    const char* names[2] = { "loud", "quiet" };

    for (int s = 0; s < 2; ++s)
    {
        auto& step = report.steps[s];
        step.name = names[s];
        step.startSec = bounds[s][0];
        step.endSec = bounds[s][1];
        // The last quarter in samples; loud from 0 to 1 s at 48 kHz is measured over samples 36000
        // to 48000.
        const auto from = (size_t) std::llround ((bounds[s][0] + 0.75 * (bounds[s][1] - bounds[s][0])) * rate);
        const auto to = (size_t) std::llround (bounds[s][1] * rate);
        if (to > c.a.size())
            continue; // the capture ended before the step did

        // B, the bypassed path, is the input level and A the output, so the step's gainDb() is
        // output minus input.
        step.inputDbfs = sineDbfs (c.b, from, to);
        step.outputDbfs = sineDbfs (c.a, from, to);
    }

    const auto binSeconds = binSize / rate;
    // Attack is the settling after the loud step begins, and release the settling after the quiet
    // step begins.
    report.attackSec = settleTime (c, 0.0, loudEnd, binSeconds);
    report.releaseSec = settleTime (c, loudEnd, quietEnd, binSeconds);
}
} // namespace

// Throws ChainError with the usage code for scope-only options, and with the run code when the
// pair fails, the latency is unknown or no capture completes.
ScopeReport runScopeAnalysis (PluginChain& chain, InputSignal& input, const ChainOptions& options, ProgressBar& progress)
{
    ScopeReport report;
    report.dynamics = options.analysis == "dynamics";
    // The step times of the summary count from the burst's first sample.
    if (report.dynamics && (options.scopeTrigger > 0 || options.scopeThresholdGiven))
        throw ChainError (ChainError::usage, "--trigger and --threshold apply to --analysis scope; the dynamics test "
                                             "captures from the burst's first sample");
    report.chain = chain.describe();
    report.sampleRate = options.sampleRate;
    report.blockSize = options.blockSize;
    report.numChannels = options.numChannels;

    ScopeSession session (chain, input, options);
    auto& harness = session.harness;
    auto& post = harness.getPost();
    auto& parameters = post.parameters;

    harness.prepare();
    // Without pairing, the post instance has no bypassed signal to show as B, so the run stops
    // here.
    report.paired = harness.pair();
    if (! report.paired)
        throw ChainError (ChainError::run, "the pre and post instances did not pair");

    progress.update (0.0, "settling");
    // Half a second of audio runs before correction is pressed, so the measurement starts on a
    // running signal.
    session.run (0.5);
    harness.pressLatencyCorrection();
    progress.update (0.05, "latency correction");
    // The measurement is polled in 0.05 s slices until it finishes, with no upper limit on the
    // wait.
    while (harness.isMeasuring())
        session.run (0.05);
    report.takeLatency (harness.getPost());
    // requireMeasured throws when there is no confident latency, before any capture is taken.
    report.requireMeasured();
    report.reportedLatency = chain.getReportedLatency();

    // The record belongs to the chosen analysis mode, and only the options that were given
    // overwrite its values.
    parameters.analysisMode = report.dynamics ? AnalysisDynamicsTest : AnalysisOscilloscope;
    auto& record = *parameters.speAnaOscillo.modeDependentFor[(size_t) parameters.analysisMode];
    if (options.scopeRangeSec > 0.0)
        record.scopeShowRangeSec = options.scopeRangeSec;
    if (options.scopeTrigger > 0)
        record.scopeTriggerMode = options.scopeTrigger;
    if (options.scopeThresholdGiven)
        record.scopeEdgeTriggerThreshold = (float) options.scopeThreshold;
    // A report wants a finished capture, which only the double-buffered mode shows whole.
    record.incrementalDisplayMode = false;

    const auto& generator = parameters.currentModeRecord().shared.generatorSettings;
    if (report.dynamics)
    {
        // In the dynamics test the current mode's shared settings, which carry the generator
        // settings described below, are published before any further audio runs.
        post.publishSharedParam (parameters.currentModeRecord().shared);
        report.signal = "two-step sine " + juce::String (generator.frequency, 0) + " Hz at level "
                        + juce::String (generator.level, 2) + ", every " + juce::String (generator.repeatIntervalSec, 1) + " s";
    }
    else
    {
        report.signal = input.describe();
    }

    // The delayed path fills (and in the dynamics test the burst reaches it) before capturing.
    session.run (juce::jlimit (0.0, TavlinAudioProcessor::maxLatencySeconds, report.measuredLatency / options.sampleRate) + 0.1);

    OscilloscopeCapture capture (parameters.speAnaOscillo, parameters.analysisMode, post.scopeQueue);
    capture.prepare (options.sampleRate, true);
    // The queue is emptied before the capture turns active, so the capture sees only audio
    // produced from here on.
    post.scopeQueue.clear();
    capture.setActive (true);

    // A burst trigger needs the silence of one whole burst before it; other triggers get as long.
    const auto waitSeconds = record.scopeShowRangeSec + (report.dynamics ? generator.repeatIntervalSec + 1.0 : 10.0);
    progress.update (0.3, "capturing");
    session.run (waitSeconds, [&] {
        // Queued audio is moved into the capture after each block, and the run ends at the first
        // completed capture.
        capture.processInput();
        return capture.getCompletedCaptures() > 0;
    });
    // The bar is cleared before any error or report reaches the terminal.
    progress.finish();

    if (capture.getCompletedCaptures() == 0)
        throw ChainError (ChainError::run, "no capture: the trigger did not fire within "
                                               + std::to_string (juce::roundToInt (waitSeconds)) + " s");

    const auto captured = copyDisplayed (capture);
    // The range is what the capture actually holds, which can be shorter than the range asked for.
    report.rangeSec = (double) captured.a.size() / options.sampleRate;
    report.trigger = juce::isPositiveAndBelow (record.scopeTriggerMode - 1, 4) ? triggerLabels[record.scopeTriggerMode - 1] : "never";
    report.captureSamples = (int) captured.a.size();
    report.binSize = capture.getBinSize();
    report.numBins = (int) captured.binsA.size();
    // Exact float equality: "identical" holds only when A and B match sample for sample.
    report.identical = captured.a == captured.b;
    for (size_t i = 0; i < captured.a.size(); ++i)
    {
        report.peakA = juce::jmax (report.peakA, (double) std::abs (captured.a[i]));
        report.peakB = juce::jmax (report.peakB, (double) std::abs (captured.b[i]));
    }

    if (report.dynamics)
        summariseDynamics (report, captured, generator, options.sampleRate, report.binSize);

    if (options.csvFile.isNotEmpty())
    {
        // The CSV path is relative to the working directory, and the envelope file sits beside it
        // with "-envelope.csv" in place of the extension.
        const auto waveform = juce::File::getCurrentWorkingDirectory().getChildFile (options.csvFile);
        const auto envelope = envelopeFileFor (waveform);
        writeCsv (captured, options.sampleRate, report.binSize, waveform, envelope);
        report.csvFile = waveform.getFullPathName();
        report.envelopeCsvFile = envelope.getFullPathName();
    }

    if (options.pngFile.isNotEmpty())
        writeScopePng (capture, record, options);

    return report;
}
