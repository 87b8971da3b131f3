#include "../display/PlotImages.h"
#include "ShippedWindow.h"
#include "WaitFor.h"

namespace
{
using namespace tavlin::test;

void push (LockFreeQueue<float>& queue, int frames)
{
    std::vector<float> block ((size_t) frames * 4);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0.25f * std::sin (0.01f * (float) i);
    const float* channels[4] = { block.data(), block.data() + frames, block.data() + 2 * frames, block.data() + 3 * frames };
    ASSERT_EQ (queue.addToFifo (channels, 4, frames, false), frames);
}

TEST_F (ShippedWindow, EachDisplayDrainsThePostQueueOfItsOwnModesOnly)
{
    openShipped();
    EXPECT_EQ (spectrum().getEngine().getSampleRate(), 48000.0);
    EXPECT_EQ (scope().getSampleRate(), 48000.0);

    constexpr int frames = 4096; // whole blocks of the scope's reads
    for (const auto mode : { AnalysisSpectrum, AnalysisOscilloscope, AnalysisFrequencyResponse, AnalysisDynamicsTest })
    {
        SCOPED_TRACE (mode);
        editor->configureMeasurementEquipment (mode, false);
        const auto spectrumShown = mode == AnalysisSpectrum || mode == AnalysisFrequencyResponse;
        auto& shown = spectrumShown ? processor.spectrumQueue : processor.scopeQueue;
        auto& hidden = spectrumShown ? processor.scopeQueue : processor.spectrumQueue;

        // A worker in the middle of a pass finishes it before it sees its display hidden.
        juce::Thread::sleep (50);
        const auto hiddenBefore = hidden.getNumReady();
        push (processor.spectrumQueue, frames);
        push (processor.scopeQueue, frames);

        EXPECT_TRUE (waitFor ([&] { return shown.getNumReady() == 0; }));
        EXPECT_EQ (hidden.getNumReady(), hiddenBefore + frames);
    }
}

// Unseen displays cost nothing: no worker runs, and the engines' buffers (the oscilloscope's
// tens of megabytes, the spectrum's few) are not even allocated until their display first shows.
TEST_F (ShippedWindow, OnlyDisplaysOnScreenRunWorkersOrHoldCaptureBuffers)
{
    const auto workers = [this] { return std::pair (spectrum().getEngine().isWorkerRunning(), scope().getCapture().isWorkerRunning()); };
    const auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (400); }; // past the display's 250 ms look

    processor.parameters.isPre = true; // a pre window shows neither display
    editor = std::make_unique<TavlinAudioProcessorEditor> (processor, makeAnalyzerParts);
    settle();
    EXPECT_EQ (workers(), std::pair (false, false));
    EXPECT_FALSE (scope().getCapture().hasBuffers());
    EXPECT_FALSE (spectrum().getEngine().hasBuffers());
    editor.reset();

    openShipped();
    editor->configureMeasurementEquipment (AnalysisSpectrum, false);
    settle();
    EXPECT_EQ (workers(), std::pair (true, false));
    EXPECT_FALSE (scope().getCapture().hasBuffers());
    EXPECT_TRUE (spectrum().getEngine().hasBuffers());

    editor->configureMeasurementEquipment (AnalysisOscilloscope, false);
    settle();
    EXPECT_EQ (workers(), std::pair (false, true));
    EXPECT_TRUE (scope().getCapture().hasBuffers());

    // The window itself goes out of sight in the host's: its displays' own visibility stays.
    juce::Component host;
    host.addAndMakeVisible (*editor);
    editor->setVisible (false);
    settle();
    EXPECT_EQ (workers(), std::pair (false, false));
    editor->setVisible (true);
    settle();
    EXPECT_EQ (workers(), std::pair (false, true));
    host.removeChildComponent (editor.get());
}

class WindowZoom : public ShippedWindow, public testing::WithParamInterface<int>
{
};

TEST_P (WindowZoom, ReachesTheSpectrumPlotsMargins)
{
    auto& window = openShipped();
    window.setScalePercent (GetParam());
    EXPECT_EQ (spectrum().getScalePercent(), GetParam());
    EXPECT_EQ (scope().getScalePercent(), GetParam());

    // The plot's left edge, where the 20 Hz grid line runs, lies 50 units of the zoom inside.
    const auto image = spectrum().renderToImage (1.0f);
    const auto zoom = (float) GetParam() / 100.0f;
    const auto edge = (int) (50.0f * zoom);
    const auto top = (int) (20.0f * zoom) + 2, bottom = image.getHeight() - (int) (20.0f * zoom) - 2;
    keepImage (image, "window-spectrum-" + juce::String (GetParam()));

    EXPECT_GT (countMatching (image, { edge, top, 1, bottom - top }, isGridGrey), (bottom - top) * 9 / 10);
    EXPECT_EQ (countMatching (image, { edge - 3, top, 1, bottom - top }, isGridGrey), 0);
}

INSTANTIATE_TEST_SUITE_P (Percent, WindowZoom, testing::Values (100, 150, 200));
} // namespace
