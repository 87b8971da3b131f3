/*
 * Generates the test signals on the audio thread. Each block first applies pending resets and any
 * newly loaded wave file, then fills channel 0 and copies it to the other channels. Wave files are
 * written per channel by fillWaveFile instead. count tracks the position within the repeat
 * interval, and angle tracks the sine phase. Other threads never write either of them directly:
 * they set bits in phaseResets or publish files through the loader, and the audio thread applies
 * these in servePendingChanges. A wave file the audio thread replaces is retired to the loader,
 * which frees it on its own thread.
 */
#include "SignalGenerator.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
}

SignalGenerator::SignalGenerator (SignalGeneratorParameter& p)
    : parameter (p)
{
    formatManager.registerBasicFormats();
    // Gives the loader a usable target before the first prepareToPlay, taken from the members'
    // defaults.
    loader.setTarget (sampleRate, blockSize);
}

SignalGenerator::~SignalGenerator()
{
    delete wave;
}

void SignalGenerator::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    loader.setTarget (newSampleRate, newBlockSize);

    // Audio is stopped: the audio thread's file can be replaced directly.
    if (auto* fresh = loader.takeLoaded())
    {
        delete wave;
        wave = fresh;
        // A new file always starts from its first sample.
        count = 0;
    }

    // The file was rendered for another rate. If rendering it again fails, the old rendering stays
    // in place.
    if (wave != nullptr && wave->sampleRate != newSampleRate)
    {
        if (auto rendered = WaveFileLoader::render (formatManager, wave->path, newSampleRate, newBlockSize))
        {
            // Keeping the serial lets the loader's publish still drop requests older than this
            // file.
            rendered->serial = wave->serial;
            delete wave;
            wave = rendered.release();
        }
    }
}

void SignalGenerator::releaseResources()
{
}

void SignalGenerator::setRepeatIntervalSec (double seconds, bool resetCounter)
{
    parameter.repeatIntervalSec = seconds;

    // Only a flag is set here; count itself is touched on the audio thread alone.
    if (resetCounter)
        phaseResets.fetch_or (resetCount);
}

void SignalGenerator::swtichSignalBlocking (SignalType type, const juce::String& filename)
{
    parameter.sgType = type;

    if (type != SignalWaveFile)
    {
        phaseResets.fetch_or (resetCount | resetAngle);
        return;
    }

    // The serial is taken before the slow render. Requests are then ordered by when they were
    // made, and publish discards a render that finishes after a newer one.
    const auto serial = loader.takeSerial();

    if (auto rendered = WaveFileLoader::render (formatManager, filename, loader.getTargetSampleRate(),
                                                loader.getTargetBlockSize()))
    {
        rendered->serial = serial;
        loader.publish (std::move (rendered));
    }
}

void SignalGenerator::swtichSignal (SignalType type, const char* filenameUtf8)
{
    parameter.sgType = type;

    if (type != SignalWaveFile)
    {
        phaseResets.fetch_or (resetCount | resetAngle);
        return;
    }

    loader.requestLoad (filenameUtf8);
}

void SignalGenerator::servePendingChanges() noexcept
{
    // Takes all pending bits at once. A bit set after this exchange is served in the next block.
    const auto resets = phaseResets.exchange (0);

    if ((resets & resetCount) != 0)
        count = 0;

    if ((resets & resetAngle) != 0)
        angle = 0.0;

    if (auto* fresh = loader.takeLoaded())
    {
        // The old file is not deleted here: the loader frees retired files on its own thread.
        loader.retire (wave);
        wave = fresh;
        count = 0;
    }
}

void SignalGenerator::advanceAngle (double increment) noexcept
{
    angle += increment;

    // Constant time whatever the frequency: a loop of subtractions never ends for a huge one.
    if (angle >= twoPi || angle < 0.0)
    {
        // Example: angle 7.0 becomes 7.0 - 2π ≈ 0.717. A negative remainder is lifted into [0,
        // 2π).
        angle = std::fmod (angle, twoPi);
        if (angle < 0.0)
            angle += twoPi;
    }

    // An infinite or NaN frequency would otherwise leave angle NaN in every later block.
    if (! std::isfinite (angle))
        angle = 0.0;
}

void SignalGenerator::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    servePendingChanges();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples <= 0 || numChannels <= 0)
        return;

    const auto type = parameter.sgType;
    const auto level = parameter.level;
    // Repeat length in samples, kept fractional. Example: 0.5 s at 48000 Hz gives 24000.
    const auto repeatSamples = parameter.repeatIntervalSec * sampleRate;
    auto* out = buffer.getWritePointer (0);

    switch (type)
    {
        case SignalOff:
            buffer.clear();
            return;

        case SignalSine:
        {
            const auto increment = twoPi * parameter.frequency / sampleRate;

            for (int i = 0; i < numSamples; ++i)
            {
                out[i] = (float) (level * std::sin (angle));
                advanceAngle (increment);

                // For the sine, count only marks the repeat cycle; the waveform follows angle
                // without a break.
                if (++count >= repeatSamples)
                    count = 0;
            }
            break;
        }

        case SignalImpulseTrain:
        {
            // Example: 0.01 s at 48000 Hz gives one impulse every 480 samples. A period that
            // rounds to 0 or 1 puts an impulse on every sample.
            const auto period = juce::roundToInt (repeatSamples);

            for (int i = 0; i < numSamples; ++i)
            {
                out[i] = count == 0 ? (float) level : 0.0f;

                if (++count >= period)
                    count = 0;
            }
            break;
        }

        case SignalWhiteNoise:
        {
            for (int i = 0; i < numSamples; ++i)
                out[i] = (float) (((double) random.nextFloat() - 0.5) * 2.0 * level);

            // White noise counts blocks, not samples.
            if (++count >= repeatSamples)
                count = 0;
            break;
        }

        case SignalTwoStepSine:
        {
            const auto increment = twoPi * parameter.frequency / sampleRate;
            // The repeat interval is split into sixths. Example: 6 s, burstOn1 1 and burstOn2 2 at
            // 48000 Hz give full level for samples 0–47999, half level up to 143999, then silence
            // until 288000.
            const auto unit = parameter.repeatIntervalSec / 6.0;
            const auto fullEnd = parameter.burstOn1PeriodSec * unit * sampleRate;
            const auto halfEnd = (parameter.burstOn1PeriodSec + parameter.burstOn2PeriodSec) * unit * sampleRate;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto amplitude = count < fullEnd ? level : (count < halfEnd ? level / 2.0 : 0.0);
                out[i] = (float) (amplitude * std::sin (angle));
                advanceAngle (increment);

                if (++count >= repeatSamples)
                    count = 0;
            }
            break;
        }

        case SignalWaveFile:
            // fillWaveFile writes every channel itself, so the copy below is skipped.
            fillWaveFile (buffer, repeatSamples);
            return;

        default:
            return;
    }

    // Channels after the first receive a copy of channel 0.
    for (int ch = 1; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, out, numSamples);
}

void SignalGenerator::fillWaveFile (juce::AudioBuffer<float>& buffer, double repeatSamples) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto gain = (float) parameter.level;
    // With no file loaded, length 0 makes every sample silent while count still runs.
    const auto length = wave != nullptr ? wave->length : 0;

    for (int i = 0; i < numSamples; ++i)
    {
        if (count < length)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, i, wave->samples.getSample (std::min (ch, 1), count) * gain);
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, i, 0.0f);
        }

        // A repeat shorter than the file cuts it off. A longer one pads it with silence until the
        // next start.
        if (++count >= repeatSamples)
            count = 0;
    }
}
