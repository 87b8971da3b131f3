/*
 * Builds a pre and a post TavlinAudioProcessor in the same group and runs both on the calling
 * thread. pair() clocks both connections, and prepare() gives both the same layout, rate and block
 * size. processBlock() copies the input into one work buffer, which pre, the chain and post
 * process in place in that order before it is copied out. The press functions only set request
 * flags on the post instance, which its later blocks take up.
 */
#include "PairHarness.h"

PairHarness::PairHarness (const Options& optionsToUse)
    : options (optionsToUse),
      pre (std::make_unique<TavlinAudioProcessor>()),
      post (std::make_unique<TavlinAudioProcessor>())
{
    jassert (options.numChannels == 1 || options.numChannels == 2);
    jassert (options.blockSize > 0);

    pre->parameters.isPre = true;
    pre->parameters.group = options.group;
    post->parameters.isPre = false;
    post->parameters.group = options.group;

    work.setSize (options.numChannels, options.blockSize);
}

PairHarness::~PairHarness()
{
    post.reset();
    pre.reset();
}

bool PairHarness::pair (int maxClocks)
{
    for (int i = 0; i < maxClocks; ++i)
    {
        // Each round clocks pre and then post once, and success is checked only after both have
        // clocked, since pairing can take several rounds.
        pre->connection.onClock();
        post->connection.onClock();

        if (pre->connection.getState() == Connection::connected
            && post->connection.getState() == Connection::connected)
            return true;
    }

    return false;
}

void PairHarness::prepare()
{
    const auto set = options.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    for (auto* processor : { pre.get(), post.get() })
    {
        processor->setBusesLayout (layout);
        processor->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
        processor->prepareToPlay (options.sampleRate, options.blockSize);
    }
}

void PairHarness::processBlock (const float* const* input, float* const* output, int numFrames)
{
    jassert (numFrames <= options.blockSize);
    // Refers to the first numFrames of the preallocated work buffer rather than copying it, so no
    // block allocates audio storage; the input is copied in first, which lets input and output be
    // the same arrays.
    juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), options.numChannels, numFrames);

    for (int ch = 0; ch < options.numChannels; ++ch)
        block.copyFrom (ch, 0, input[ch], numFrames);

    pre->processBlock (block, midi);

    if (chain)
        chain (block);

    post->processBlock (block, midi);

    for (int ch = 0; ch < options.numChannels; ++ch)
        juce::FloatVectorOperations::copy (output[ch], block.getReadPointer (ch), numFrames);
}

void PairHarness::pressLatencyCorrection()
{
    post->flushExchangeRequest.store (true);
    post->signalPre (SignalMeasureBurst);
    post->startMeasurementRequest.store (true);
}

void PairHarness::pressMatchGain()
{
    post->gainMatchResetRequest.store (true);
}

int PairHarness::measurementLengthFrames() const
{
    // Four seconds of frames plus one block: at 48000 Hz and 512 frames that is 192000 + 512 =
    // 192512.
    return (int) (4.0 * options.sampleRate) + options.blockSize;
}

bool PairHarness::isMeasuring() const
{
    // Any one of three keeps this true: a start request no block has taken yet, a countdown above
    // zero, or a measurement phase not yet finished.
    return post->startMeasurementRequest.load() || post->measurementCountdown.load() > 0 || ! post->measurementPhase.finished;
}
