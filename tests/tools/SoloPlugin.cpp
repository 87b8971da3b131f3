/*
 * Hosts an LV2 plug-in alone through the framework's LV2 format to give reference responses, and
 * supplies the transforms that turn them into spectra. soloImpulseResponse loads the plug-in,
 * applies settings by port symbol, runs about a second of silence, then records the response to a
 * unit impulse. periodic folds that response into one period of length n, and fftDouble and
 * fftInPlace transform it with an iterative radix-2 FFT. Load failures are reported through
 * ADD_FAILURE and return an empty result instead of stopping the test.
 */
#include "SoloPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

SoloImpulseResponse soloImpulseResponse (const juce::String& uri, const std::vector<std::pair<juce::String, juce::String>>& settings,
                                         double sampleRate, int length)
{
    constexpr int block = 512;
    SoloImpulseResponse result;

    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
    {
        ADD_FAILURE() << "no LV2 plug-in " << uri;
        return result;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, block, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << "cannot load " << uri << ": " << error;
        return result;
    }

    instance->setNonRealtime (true);
    instance->prepareToPlay (sampleRate, block);

    for (const auto& [symbol, value] : settings)
    {
        // Ports are matched through the hosted parameter ID, "sym:" followed by the port symbol;
        // an unknown symbol fails the test, but the remaining settings are still applied.
        juce::AudioProcessorParameter* parameter = nullptr;
        for (auto* p : instance->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == "sym:" + symbol)
                    parameter = p;
        if (parameter == nullptr)
        {
            ADD_FAILURE() << uri << " has no port " << symbol;
            continue;
        }

        const auto labels = parameter->getAllValueStrings();
        // Booleans treat any nonzero integer as on; other values, item labels included, go through
        // getValueForText.
        const auto normalised = parameter->isBoolean() ? (value.getIntValue() != 0 ? 1.0f : 0.0f) : parameter->getValueForText (value);
        parameter->setValueNotifyingHost (normalised);

        // Read the setting back, so that a misapplied value shows here and not as a bad curve.
        if (labels.isEmpty() && ! parameter->isBoolean())
        {
            EXPECT_NEAR (parameter->getCurrentValueAsText().getDoubleValue(), value.getDoubleValue(),
                         1e-3 * std::abs (value.getDoubleValue()) + 1e-6)
                << symbol;
        }
    }

    if (auto* bypass = instance->getBypassParameter())
        bypass->setValueNotifyingHost (0.0f);

    const auto channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;

    // Parameter changes reach the plug-in with its next blocks; some glide to their value.
    for (int i = 0; i < (int) sampleRate / block; ++i)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
    }

    // Latency is read only after the settings have been processed, so it reflects them.
    result.reportedLatency = instance->getLatencySamples();

    // The unit impulse goes into the first recorded block only, and the last block is cut short so
    // that exactly length samples are kept.
    for (bool first = true; (int) result.samples.size() < length; first = false)
    {
        buffer.clear();
        if (first)
            for (int ch = 0; ch < instance->getTotalNumInputChannels(); ++ch)
                buffer.setSample (ch, 0, 1.0f);

        instance->processBlock (buffer, midi);
        for (int i = 0; i < block && (int) result.samples.size() < length; ++i)
        {
            result.samples.push_back (buffer.getSample (0, i));
            if (instance->getTotalNumOutputChannels() > 1)
                result.right.push_back (buffer.getSample (1, i));
        }
    }

    instance->releaseResources();
    return result;
}

std::vector<double> periodic (const std::vector<double>& h, int offset, int n)
{
    std::vector<double> period ((size_t) n, 0.0);
    for (int i = 0; i < (int) h.size(); ++i)
        period[(size_t) (((i - offset) % n + n) % n)] += h[(size_t) i];
    return period;
}

std::vector<std::complex<double>> fftDouble (const std::vector<double>& x)
{
    std::vector<std::complex<double>> a (x.begin(), x.end());
    fftInPlace (a);
    return a;
}

void fftInPlace (std::vector<std::complex<double>>& a)
{
    const auto n = a.size();

    // Bit-reversal permutation: j follows the reversed index of i by carrying an increment from
    // the top bit downwards; for n = 8, index 1 swaps with 4 and 3 with 6. Each pair is swapped
    // once because of the i < j test.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        // Butterflies over sub-transforms of size 2, 4, up to n; the twiddle w advances by
        // e^(-2πi/length), the forward sign. Sizes 0 and 1 are left unchanged.
        const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / (double) length);
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto u = a[start + k];
                const auto v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}
