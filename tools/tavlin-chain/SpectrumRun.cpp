/*
 * Runs a spectrum or frequency-response measurement of a chain placed between a paired pre and
 * post instance, driven in-process through a PairHarness. An AnalysisSession owns the harness and
 * the display's SpectrumAnalysisEngine, and the engine reads the post's spectrum queue after each
 * block. runSpectrumAnalysis keeps a fixed order: open the CSV, prepare and pair, settle, correct
 * the latency until it ends, align, then switch the post into the chosen mode and FFT size. It
 * then clears the queue, activates the engine, collects frames, and writes the CSV, an optional
 * PNG and the report. A failure at any step throws ChainError.
 */
#include "SpectrumRun.h"
#include "PngPicture.h"

#include "Analysis/SpectrumModeSettings.h"
#include "ChainError.h"
#include "Harness/PairHarness.h"

#include <iostream>

// "response" also picks the frequency-response mode inside runSpectrumAnalysis.
bool isSpectrumAnalysis (const juce::String& analysis)
{
    return analysis == "spectrum" || analysis == "response";
}

namespace
{
constexpr double settleSeconds = 0.5;
// Enters only the planned total for the progress bar; the correction loop itself runs until the
// harness stops measuring.
constexpr double measurementSeconds = 4.2;
// How many transformed frames a response run waits for.
constexpr int responseFrames = 4;

/** The pair with the display's engine reading the post instance's analyzer queue after every
    block, as its worker would. */
class AnalysisSession
{
public:
    // The engine is built from the post's parameters and queue, which relies on harness being
    // declared before engine. The engine stays inactive until the mode and FFT size are set.
    AnalysisSession (PluginChain& chainToUse, InputSignal& inputToUse, const ChainOptions& options, double totalSeconds, ProgressBar& bar)
        : harness ({ options.sampleRate, options.blockSize, options.numChannels, options.group }),
          engine (harness.getPost().parameters.speAnaOscillo, harness.getPost().spectrumQueue),
          input (inputToUse), progress (bar), plannedFrames (totalSeconds * options.sampleRate),
          audio (options.numChannels, options.blockSize)
    {
        // The lambda keeps a reference to the chain, so the chain has to outlive the session.
        harness.setChain ([&chainToUse] (juce::AudioBuffer<float>& block) { chainToUse.process (block); });
        engine.prepare (options.sampleRate);
        engine.setActive (false);
    }

    /** Runs until `seconds` have passed or `until` holds. */
    void run (double seconds, const char* phase, const std::function<bool()>& until = {})
    {
        const auto& options = harness.getOptions();
        // Rounds the duration up and runs whole blocks, checking `until` before each one; for
        // example 0.05 s at 48000 Hz is 2400 frames, or five blocks of 512.
        const auto frames = (int64_t) std::ceil (seconds * options.sampleRate);

        for (int64_t done = 0; done < frames && ! (until && until()); done += options.blockSize)
        {
            input.fill (audio.getArrayOfWritePointers(), options.numChannels, options.blockSize);
            harness.processBlock (audio.getArrayOfReadPointers(), audio.getArrayOfWritePointers(), options.blockSize);
            engine.processInput();
            // processedFrames accumulates across all runs, so the progress fraction keeps rising
            // from phase to phase against plannedFrames.
            processedFrames += options.blockSize;
            progress.update ((double) processedFrames / plannedFrames, phase);
        }
    }

    PairHarness harness;
    SpectrumAnalysisEngine engine;

private:
    InputSignal& input;
    ProgressBar& progress;
    double plannedFrames;
    juce::AudioBuffer<float> audio;
    int64_t processedFrames = 0;
};

// Returns the smallest order with 2^order ≥ fftSize; for example 4096 gives 12 and 5000 gives 13.
int orderOf (int fftSize)
{
    int order = 0;
    while ((1 << order) < fftSize)
        ++order;
    return order;
}
} // namespace

int runSpectrumAnalysis (PluginChain& chain, InputSignal& input, const ChainOptions& options, ProgressBar& progress)
{
    SpectrumReport report;
    report.response = options.analysis == "response";

    // A table that cannot be written is found out before the run.
    std::unique_ptr<juce::OutputStream> csv;
    // "-" stands for standard output.
    const bool csvOnStdout = options.csvFile == "-";
    if (options.csvFile.isNotEmpty() && ! csvOnStdout)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.csvFile);
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // A juce::FileOutputStream opens an existing file at its end, so seeking to 0 and
        // truncating is needed to replace an older, longer table.
        if (! stream->openedOk() || ! stream->setPosition (0) || ! stream->truncate().wasOk())
            throw ChainError (ChainError::input, ("cannot write " + options.csvFile).toStdString());
        csv = std::move (stream);
        report.csvDestination = file.getFullPathName();
    }
    else if (csvOnStdout)
    {
        report.csvDestination = "standard output";
    }

    // The default N is 32768 for response and 4096 for spectrum. At 48000 Hz, N = 32768 gives
    // frameSeconds 0.683, settleResponse 1.87 s and analysisSeconds max(2.73, 1.0) = 2.73 s.
    const auto fftSize = options.fftSize > 0 ? options.fftSize : (report.response ? 32768 : 4096);
    const auto frameSeconds = fftSize / options.sampleRate;
    const auto settleResponse = 2.0 * frameSeconds + 0.5;
    const auto analysisSeconds = report.response ? juce::jmax (responseFrames * frameSeconds, 1.0) : options.durationSeconds;

    // This total only scales the progress bar; the phases below set their own lengths.
    AnalysisSession session (chain, input, options,
                             settleSeconds + measurementSeconds + 0.6 + (report.response ? settleResponse : 0.0) + analysisSeconds,
                             progress);
    auto& harness = session.harness;
    auto& post = harness.getPost();
    auto& engine = session.engine;

    harness.prepare();
    report.paired = harness.pair();
    if (! report.paired)
        throw ChainError (ChainError::run, "the pre and post instances did not pair");

    session.run (settleSeconds, "settling");
    harness.pressLatencyCorrection();
    // Runs in 0.05 s slices until the harness reports that the measurement has finished.
    while (harness.isMeasuring())
        session.run (0.05, "latency correction");
    report.takeLatency (post);
    report.requireMeasured();
    // Waits for the measured latency, clamped to 0..maxLatencySeconds, plus 0.1 s, so the delayed
    // path is full; for example 2400 samples at 48000 Hz wait 0.15 s.
    session.run (juce::jlimit (0.0, TavlinAudioProcessor::maxLatencySeconds, report.measuredLatency / options.sampleRate) + 0.1,
                 "aligning");

    // What the window does on a mode change and on picking the FFT size. Levels stay untilted.
    post.parameters.speAnaOscillo.slope = 0.0f;
    // The mean of left and right; on a mono track the right channel is silent, so the left alone.
    post.parameters.speAnaOscillo.chmode = options.numChannels == 1 ? 2 : 1;
    report.analysedChannels = options.numChannels == 1 ? "left" : "mean of left and right";
    // The mode and FFT order go into the post's parameters before updateFFTObject and the mode
    // settings act on the engine. Clearing the queue then drops blocks queued under the old
    // settings before activation.
    post.parameters.analysisMode = report.response ? AnalysisFrequencyResponse : AnalysisSpectrum;
    applyFFTOrderChoice (post, orderOf (fftSize));
    engine.updateFFTObject();
    (report.response ? SpectrumModeSettings::frequencyResponse() : SpectrumModeSettings::spectrum()).applyTo (engine);
    post.spectrumQueue.clear();
    engine.setActive (true);

    if (report.response)
    {
        // The pre instance now plays one impulse per frame; let the chain forget the noise.
        session.run (settleResponse, "starting the impulse train");
        // Restarts the engine's averaging after the impulse train has settled, so the counted
        // frames start from clean impulses.
        engine.clear();
        engine.processInput();
    }

    // Frames are counted from here. A spectrum run lasts the full analysisSeconds; a response run
    // stops after four new frames, or after analysisSeconds plus two frames' time.
    const auto before = engine.getNumTransformedFrames();
    const auto wanted = (uint64_t) responseFrames;
    session.run (analysisSeconds + (report.response ? 2.0 * frameSeconds : 0.0),
                 report.response ? "frequency response" : "spectrum",
                 [&] { return report.response && engine.getNumTransformedFrames() - before >= wanted; });

    // Zero frames ends the run with a message that depends on the mode.
    report.framesAveraged = (int) (engine.getNumTransformedFrames() - before);
    if (report.framesAveraged == 0)
        throw ChainError (ChainError::run, report.response ? "no impulse of the pre instance reached the analysis"
                                                           : "the analysis completed no frame");

    engine.readSnapshot (report.snapshot);
    progress.finish();

    report.chain = chain.describe();
    report.signal = report.response ? "impulse train of the pre instance, level "
                                          + juce::String (post.parameters.parameterForMode[AnalysisFrequencyResponse]->shared.generatorSettings.level)
                                          + ", one impulse per frame"
                                    : input.describe();
    report.sampleRate = options.sampleRate;
    report.blockSize = options.blockSize;
    report.numChannels = options.numChannels;
    report.reportedLatency = chain.getReportedLatency();
    // Frames × N / rate / numParallel; for example 4 frames of 32768 at 48000 Hz with numParallel
    // 1 give 2.73 s.
    report.analysedSeconds = report.framesAveraged * fftSize / options.sampleRate / engine.getNumParallel();

    if (csv != nullptr)
        report.writeCsv (*csv);
    if (options.pngFile.isNotEmpty())
        writeSpectrumPng (report.snapshot, report.response, *post.parameters.speAnaOscillo.modeDependentFor[(size_t) post.parameters.analysisMode],
                          options);

    // With the table on standard output the report goes to standard error.
    auto& reportStream = csvOnStdout ? std::cerr : std::cout;
    if (csvOnStdout)
    {
        // The CSV is built in memory and flushed to standard output before the report is written
        // to the other stream.
        juce::MemoryOutputStream text;
        report.writeCsv (text);
        std::cout << text.toString();
        std::cout.flush();
    }
    reportStream << (options.json ? report.toJson() + "\n" : report.toTable());
    return 0;
}
