// tavlin-host: hosts the built Tavlin twice around x42 nodelay with both windows open on the
// X display, drives them with real pointer events and checks what a user would check.
//
//   tavlin-host --plugin <Tavlin.vst3 bundle or a file in it | LV2 URI> --shots <folder> [--delay 1000] [--lv2-path <folders>]
//               [--cpu-seconds N [--cpu-rounds R]] [--host-width N] [--no-analyzer] [--far-delay]
//   tavlin-host --standalone <Tavlin program> --chain-tool <tavlin-chain> --shots <folder> [--lv2-path <fixtures>]
//
// Exit code 0 when every check passed; one line per check on standard output. With
// --cpu-seconds the tool pairs the windows and states the process's CPU use over N seconds
// with the analyzer area closed and in each analysis mode at 100 % and 200 %, R times (default
// 1) with their median, instead of the checks. --host-width gives each window at least N pixels
// of width, as Ardour does (392), and checks that the room beyond the window's own stays plain.
// --far-delay also delays the chain past the 10 s a measurement reaches.
#include "HostedChain.h"
#include "StandaloneScenario.h"
#include "WindowScenario.h"
#include "XScreen.h"

#include <iostream>

int main (int argc, char** argv)
{
    XScreen::prepare();
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto option = [&args] (const juce::String& name, const juce::String& fallback)
    {
        const auto i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };

    // The Standalone program driven as a separate process.
    if (args.contains ("--standalone"))
    {
        try
        {
            StandaloneScenario scenario (juce::File (option ("--standalone", {})), juce::File (option ("--chain-tool", {})),
                                         juce::File (option ("--shots", {})), option ("--lv2-path", {}));
            return scenario.run() ? 0 : 1;
        }
        catch (const std::exception& e)
        {
            std::cerr << "tavlin-host: " << e.what() << "\n";
            return 3;
        }
    }

    auto plugin = option ("--plugin", {});

    // A file inside a VST3 bundle stands for the bundle.
    if (juce::File::isAbsolutePath (plugin))
        for (auto f = juce::File (plugin); f.exists() && f != f.getParentDirectory(); f = f.getParentDirectory())
            if (f.hasFileExtension ("vst3"))
                plugin = f.getFullPathName();
    const auto shots = option ("--shots", {});

    if (plugin.isEmpty() || shots.isEmpty())
    {
        std::cerr << "usage: tavlin-host --plugin <Tavlin.vst3 | LV2 URI> --shots <folder> [--delay N] [--lv2-path DIRS]"
                     " [--cpu-seconds N [--cpu-rounds R]]\n";
        return 2;
    }

    try
    {
        WindowScenario scenario (plugin, option ("--delay", "1000").getIntValue(),
                                 juce::FileSearchPath (option ("--lv2-path", {})), juce::File (shots));
        const auto cpuSeconds = option ("--cpu-seconds", "0").getDoubleValue();
        scenario.withAnalyzer = ! args.contains ("--no-analyzer");
        scenario.withFarDelay = args.contains ("--far-delay");
        scenario.hostLeastWidth = option ("--host-width", "0").getIntValue();
        return (cpuSeconds > 0.0 ? scenario.measureCpu (cpuSeconds, option ("--cpu-rounds", "1").getIntValue()) : scenario.run()) ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "tavlin-host: " << e.what() << "\n";
        return 3;
    }
}
