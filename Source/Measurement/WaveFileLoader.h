#pragma once

#include "BackgroundWorker.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <memory>

/** A wave file rendered at the output rate, ready to be played from memory. */
struct RenderedWave
{
    static constexpr int pathCapacity = 1024;

    juce::AudioBuffer<float> samples;   // two channels (a mono file is duplicated)
    int length = 0;                     // output samples
    double sampleRate = 0.0;            // output rate it was rendered for
    juce::String path;
    uint32_t serial = 0;
    RenderedWave* nextRetired = nullptr;

    JUCE_LEAK_DETECTOR (RenderedWave)
};

/** Opens and renders wave files away from the audio thread.

    The audio thread asks for a file with requestLoad() (the latest request wins), takes a
    finished file with takeLoaded() and hands the file it no longer plays to retire(); none
    of these allocate, lock or wait. The measurement thread does the reading and deleting. */
class WaveFileLoader : private juce::TimeSliceClient
{
public:
    /** Longest stretch of a file that is rendered, in seconds of output. */
    static constexpr double maxRenderSeconds = 60.0;

    WaveFileLoader();
    ~WaveFileLoader() override;

    /** Audio thread. Copies the path (up to 1023 bytes); an empty path is ignored. */
    void requestLoad (const char* pathUtf8) noexcept;

    /** Audio thread. The newest finished file, or nullptr; the caller owns it from then on. */
    RenderedWave* takeLoaded() noexcept;

    /** Audio thread. Hands a file back for deletion on the measurement thread. */
    void retire (RenderedWave* wave) noexcept;

    /** Any thread. Rate and block size the next renders use. */
    void setTarget (double sampleRate, int blockSize) noexcept;
    double getTargetSampleRate() const noexcept { return targetSampleRate.load(); }
    int getTargetBlockSize() const noexcept { return targetBlockSize.load(); }

    /** Any thread: a number that orders loads, so an older load never replaces a newer one. */
    uint32_t takeSerial() noexcept { return nextSerial.fetch_add (1) + 1; }

    /** Any thread. Offers a finished file to the audio thread unless a newer one was offered. */
    void publish (std::unique_ptr<RenderedWave> wave) noexcept;

    /** Reads and renders at most `maxSeconds` of a file on the calling thread; nullptr when it
        cannot be read. */
    static std::unique_ptr<RenderedWave> render (juce::AudioFormatManager& formats, const juce::String& path,
                                                 double sampleRate, int blockSize, double maxSeconds = maxRenderSeconds);

    /** True while a finished file waits for the audio thread's next takeLoaded(). */
    bool hasLoadedWaiting() const noexcept { return ready.load() != nullptr; }

    /** Number of background requests handled, successful or not. */
    int getFinishedRequests() const noexcept { return finishedRequests.load(); }

private:
    struct Request
    {
        char path[RenderedWave::pathCapacity] {};
        uint32_t serial = 0;
    };

    int useTimeSlice() override;
    void deleteRetired() noexcept;

    // Triple buffer: the audio thread writes its slot and swaps it with the middle one.
    static constexpr int dirtyBit = 4;
    Request requests[3];
    int writerSlot = 0;
    int readerSlot = 1;
    std::atomic<int> middleSlot { 2 };

    std::atomic<RenderedWave*> ready { nullptr };
    std::atomic<RenderedWave*> retired { nullptr };
    std::atomic<uint32_t> nextSerial { 0 };
    std::atomic<uint32_t> newestPublished { 0 };
    std::atomic<double> targetSampleRate { 44100.0 };
    std::atomic<int> targetBlockSize { 512 };
    std::atomic<int> finishedRequests { 0 };

    juce::AudioFormatManager formats;
    BackgroundWorker::Pointer thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveFileLoader)
};
