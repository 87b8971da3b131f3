/*
 * Formats the result of a spectrum or frequency-response run in three ways: a full per-bin CSV, a
 * text table and a JSON document. The text and JSON quote only a fixed list of frequencies. Each
 * is mapped to its nearest FFT bin by binNear and skipped when that bin lies outside the snapshot.
 * The response flag switches the column names and chooses between levels and gain with phase. The
 * helpers in the anonymous namespace keep signs and negative zero uniform across the outputs.
 */
#include "ChainReport.h"
#include "SpectrumRun.h"

#include <cstdio>

namespace
{
// Keeps "-0.0000" out of the table.
double tidy (float value)
{
    // Under round-to-nearest, -0.0 + 0.0 is +0.0, so a negative zero becomes positive before
    // printing.
    return (double) value + 0.0;
}

// Non-negative values get a leading '+' so gains line up with negative ones; for example 0.5 with
// 3 decimals gives "+0.500".
juce::String fixed (double value, int decimals)
{
    return (value >= 0.0 ? "+" : "") + juce::String (value, decimals);
}

// Emitted only in spectrum mode, because response mode quotes gain and phase rather than levels.
const char* levelConvention()
{
    return "power spectral density, dB re full scale squared per Hz, one-sided, Hann power loss corrected";
}
} // namespace

int SpectrumReport::binNear (double hz) const
{
    // Rounds hz·N/rate to the nearest bin; for example 1000 Hz at N = 4096 and 48000 Hz gives
    // 85.33, which becomes bin 85. Returns -1 when the bin falls at or past numBins.
    const auto bin = (int) std::lround (hz * snapshot.fftSize / sampleRate);
    return bin >= 0 && bin < snapshot.numBins ? bin : -1;
}

void SpectrumReport::writeCsv (juce::OutputStream& out) const
{
    // Only the header changes with the mode. The five columns always come from the same snapshot
    // arrays, so in response mode the fourth and fifth are gain and phase.
    out << (response ? "frequency_hz,level_a_db,level_b_db,gain_db,phase_deg\n"
                     : "frequency_hz,level_a_db,level_b_db,difference_db,phase_difference_deg\n");

    // Each line holds five fixed-point numbers; snprintf truncates to the buffer size rather than
    // writing past it.
    char line[160];
    for (size_t k = 0; k < (size_t) snapshot.numBins; ++k)
    {
        std::snprintf (line, sizeof (line), "%.4f,%.4f,%.4f,%.5f,%.4f\n", tidy (snapshot.frequency[k]), tidy (snapshot.levelA[k]),
                       tidy (snapshot.levelB[k]), tidy (snapshot.difference[k]), tidy (snapshot.phaseDifference[k]));
        out << line;
    }
}

juce::String SpectrumReport::toTable() const
{
    using ReportText::row;
    juce::String text = response ? "Tavlin frequency response\n" : "Tavlin spectrum\n";
    text << ReportText::chainRows (chain);
    text << row ("signal", signal + ", " + juce::String (sampleRate, 0) + " Hz, block " + juce::String (blockSize) + ", "
                               + juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels"));
    text << row ("latency", "measured " + juce::String (measuredLatency) + " samples (corrected), reported "
                                + juce::String (reportedLatency) + " samples");
    // The bin width is sampleRate/N, for example 48000/4096 = 11.72 Hz.
    text << row ("analysis", "N = " + juce::String (snapshot.fftSize) + " (" + juce::String (sampleRate / snapshot.fftSize, 2)
                                 + " Hz bins), " + juce::String (framesAveraged) + " frames, "
                                 + juce::String (analysedSeconds, 2) + " s, " + analysedChannels);

    text << row (response ? "gain, phase" : "A, B, A - B", response ? "processed against bypassed" : "processed, bypassed, their difference");
    // Quoted frequencies whose bin is out of range are skipped silently, so the table can have
    // fewer rows than the list.
    for (const auto hz : quotedFrequencies())
    {
        const auto k = binNear (hz);
        if (k < 0)
            continue;

        const auto i = (size_t) k;
        const auto label = juce::String (hz) + " Hz";
        if (response)
            text << row ("  " + label, fixed (snapshot.difference[i], 3) + " dB  " + fixed (tidy (snapshot.phaseDifference[i]), 2) + " deg");
        else
            text << row ("  " + label, juce::String (snapshot.levelA[i], 1) + "  " + juce::String (snapshot.levelB[i], 1) + "  "
                                           + fixed (snapshot.difference[i], 2) + " dB");
    }

    if (! response)
        text << row ("levels", levelConvention());
    // csvDestination is set only when a file or standard output was asked for, so this row appears
    // only then.
    if (csvDestination.isNotEmpty())
        text << row ("table", juce::String (snapshot.numBins) + " bins written to " + csvDestination);
    return text;
}

juce::String SpectrumReport::toJson() const
{
    auto* root = new juce::DynamicObject();
    // The inherited addJson fills the run's shared fields before the analysis object is added.
    addJson (*root);

    auto* analysis = new juce::DynamicObject();
    analysis->setProperty ("kind", response ? "response" : "spectrum");
    analysis->setProperty ("fftSize", snapshot.fftSize);
    analysis->setProperty ("binHz", sampleRate / snapshot.fftSize);
    analysis->setProperty ("frames", framesAveraged);
    analysis->setProperty ("seconds", analysedSeconds);
    analysis->setProperty ("window", snapshot.windowed ? "hann" : "none");
    analysis->setProperty ("channels", analysedChannels);
    if (! response)
        analysis->setProperty ("levels", levelConvention());
    // An absent table becomes JSON null, not an empty string.
    analysis->setProperty ("table", csvDestination.isNotEmpty() ? juce::var (csvDestination) : juce::var());

    juce::Array<juce::var> points;
    for (const auto hz : quotedFrequencies())
    {
        const auto k = binNear (hz);
        if (k < 0)
            continue;

        const auto i = (size_t) k;
        auto* point = new juce::DynamicObject();
        point->setProperty ("hz", hz);
        // Records the frequency of the bin actually used, which can differ from the quoted hz; for
        // example bin 85 at 48000 Hz and N = 4096 is 996.09 Hz for a quoted 1000 Hz.
        point->setProperty ("binHz", tidy (snapshot.frequency[i]));
        if (response)
        {
            point->setProperty ("gainDb", tidy (snapshot.difference[i]));
            point->setProperty ("phaseDeg", tidy (snapshot.phaseDifference[i]));
        }
        else
        {
            point->setProperty ("levelADb", tidy (snapshot.levelA[i]));
            point->setProperty ("levelBDb", tidy (snapshot.levelB[i]));
            point->setProperty ("differenceDb", tidy (snapshot.difference[i]));
        }
        points.add (juce::var (point));
    }
    analysis->setProperty ("at", points);
    root->setProperty ("analysis", juce::var (analysis));

    return juce::JSON::toString (juce::var (root));
}
