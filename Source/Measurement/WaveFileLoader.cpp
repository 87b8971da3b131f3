/*
 * Loads wave files on a time-slice thread for the audio thread. requestLoad passes the newest path
 * through a three-slot exchange in middleSlot. useTimeSlice renders it at the current target rate
 * and publish hands the result over through the ready pointer, which takeLoaded empties. Files the
 * audio thread drops come back through retire and are deleted on the loader thread.
 */
#include "WaveFileLoader.h"

#include "AudioFileOpening.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <cstring>

WaveFileLoader::WaveFileLoader()
{
    formats.registerBasicFormats();
    // From here on, useTimeSlice runs on that thread.
    thread->addTimeSliceClient (this);
}

WaveFileLoader::~WaveFileLoader()
{
    thread->removeTimeSliceClient (this);
    // A file published but never taken has no other owner.
    delete ready.exchange (nullptr);
    deleteRetired();
}

void WaveFileLoader::requestLoad (const char* pathUtf8) noexcept
{
    if (pathUtf8 == nullptr || pathUtf8[0] == 0)
        return;

    auto& request = requests[writerSlot];
    // A longer path is cut to fit, with the terminator written after it.
    const auto length = strnlen (pathUtf8, RenderedWave::pathCapacity - 1);
    std::memcpy (request.path, pathUtf8, length);
    request.path[length] = 0;
    request.serial = takeSerial();

    // The filled slot is swapped into the middle with dirtyBit set, and the writer takes back the
    // previous middle slot (& 3 drops dirtyBit). A request the reader has not taken yet is
    // replaced, so only the newest one is loaded.
    writerSlot = middleSlot.exchange (writerSlot | dirtyBit) & 3;
}

RenderedWave* WaveFileLoader::takeLoaded() noexcept
{
    // The plain load skips the atomic exchange in the usual case where nothing waits.
    if (ready.load (std::memory_order_relaxed) == nullptr)
        return nullptr;

    return ready.exchange (nullptr);
}

void WaveFileLoader::retire (RenderedWave* wave) noexcept
{
    if (wave == nullptr)
        return;

    auto* head = retired.load();

    do
    {
        // Lock-free push onto a singly linked list, allowed from any thread.
        wave->nextRetired = head;
    } while (! retired.compare_exchange_weak (head, wave));
}

void WaveFileLoader::deleteRetired() noexcept
{
    // The exchange takes the whole list at once; files retired meanwhile start a new list.
    for (auto* wave = retired.exchange (nullptr); wave != nullptr;)
    {
        auto* next = wave->nextRetired;
        delete wave;
        wave = next;
    }
}

void WaveFileLoader::setTarget (double sampleRate, int blockSize) noexcept
{
    targetSampleRate.store (sampleRate);
    targetBlockSize.store (std::max (1, blockSize));
}

void WaveFileLoader::publish (std::unique_ptr<RenderedWave> wave) noexcept
{
    if (wave == nullptr)
        return;

    auto newest = newestPublished.load();

    do
    {
        // A render for an older request is discarded when wave is destroyed. An equal serial is
        // still accepted.
        if (wave->serial < newest)
            return;
    } while (! newestPublished.compare_exchange_weak (newest, wave->serial));

    // The audio thread never saw a file it has not taken yet, so it can go here.
    delete ready.exchange (wave.release());
}

int WaveFileLoader::useTimeSlice()
{
    deleteRetired();

    if ((middleSlot.load() & dirtyBit) != 0)
    {
        // The reader's previous slot goes back into the middle without dirtyBit, which marks the
        // request as taken.
        readerSlot = middleSlot.exchange (readerSlot) & 3;
        const auto& request = requests[readerSlot];
        const auto path = juce::String::fromUTF8 (request.path);

        for (;;)
        {
            const auto rate = targetSampleRate.load();
            auto wave = render (formats, path, rate, targetBlockSize.load());

            // The file could not be read or rendered, so nothing is published and the current file
            // stays.
            if (wave == nullptr)
                break;

            // The host changed the rate while this file was rendered: do it again.
            if (rate != targetSampleRate.load())
                continue;

            wave->serial = request.serial;
            publish (std::move (wave));
            break;
        }

        // Counted whether or not a file was published.
        finishedRequests.fetch_add (1);
        // Returning 1 asks for the next slice soon; an idle loader waits 10 ms.
        return 1;
    }

    return 10;
}

std::unique_ptr<RenderedWave> WaveFileLoader::render (juce::AudioFormatManager& formatManager, const juce::String& path,
                                                      double sampleRate, int blockSize, double maxSeconds)
{
    // Rejects relative paths, as well as zero, negative or NaN rates (NaN fails > 0).
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! (sampleRate > 0.0))
        return nullptr;

    auto opened = TestSignalFile::open (formatManager, juce::File (path));
    if (opened.reader == nullptr)
        return nullptr;

    auto reader = std::move (opened.reader);
    const auto fileRate = reader->sampleRate;
    // true gives the source ownership of the reader, which was released from the unique_ptr for
    // that reason.
    juce::AudioFormatReaderSource source (reader.release(), true);
    juce::AudioTransportSource transport;
    // The transport resamples from fileRate to the target rate and reads ahead on no thread.
    transport.setSource (&source, 0, nullptr, fileRate, 2);
    transport.prepareToPlay (std::max (1, blockSize), sampleRate);
    transport.setPosition (0.0);
    transport.start();

    auto wave = std::make_unique<RenderedWave>();
    wave->sampleRate = sampleRate;
    wave->path = path;
    // Capped by both limits. Example: a 10 s limit at 48000 Hz allows at most 480000 samples.
    wave->length = (int) std::min (transport.getTotalLength(), (juce::int64) (std::min (maxSeconds, maxRenderSeconds) * sampleRate));
    // Two channels, and at least one sample even for an empty file.
    wave->samples.setSize (2, std::max (1, wave->length));
    wave->samples.clear();

    const auto step = std::max (1, blockSize);

    // Pulls the audio in blocks no larger than the size prepareToPlay was given.
    for (int start = 0; start < wave->length; start += step)
    {
        const auto num = std::min (step, wave->length - start);
        transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&wave->samples, start, num));
    }

    // No stop(): it waits up to a second for an audio callback that never comes here.
    transport.setSource (nullptr);
    return wave;
}
