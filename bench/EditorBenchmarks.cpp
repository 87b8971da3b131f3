// The window's costs; needs an X display (run under xvfb-run).
#include "Core/PluginProcessor.h"
#include "Editor/PluginEditor.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + 1e-6 * ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec);
}

int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

std::unique_ptr<TavlinAudioProcessor> makePostProcessor()
{
    // Outside a JUCE application nobody installs an X error handler, and without a window
    // manager some of its atoms do not exist: harmless, but fatal to the default handler.
    XSetErrorHandler (ignoreXError);

    auto processor = std::make_unique<TavlinAudioProcessor>();
    processor->parameters.isPre = false;
    processor->parameters.withAnalyzers = false;
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    return processor;
}

// From createEditor to the end of the window's first paint on the screen.
void editorOpenToFirstPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = makePostProcessor();

    for (auto _ : state)
    {
        bool painted = false;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto& window = static_cast<TavlinAudioProcessorEditor&> (*editor);
        window.onPainted = [&painted] { painted = true; };
        window.addToDesktop (0);
        window.setVisible (true);

        while (! painted)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
        window.onPainted = nullptr;
    }
}
BENCHMARK (editorOpenToFirstPaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);

// CPU of the process while an open post window (analyzer area closed) only runs its timer.
void openPostWindowIdleCpu (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = makePostProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    double cpu = 0.0, wall = 0.0;

    for (auto _ : state)
    {
        const auto cpuStart = processCpuSeconds();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5000);
        cpu += processCpuSeconds() - cpuStart;
        wall += (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    }

    state.counters["cpu_percent"] = 100.0 * cpu / wall;
}
BENCHMARK (openPostWindowIdleCpu)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
