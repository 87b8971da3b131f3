// tavlin-host: hosts the built Tavlin twice around x42 nodelay with both windows open on the
// X display, drives them with real pointer events and checks what a user would check.
//
//   tavlin-host --plugin <Tavlin.vst3 path | LV2 URI> --shots <folder> [--delay 1000]
//
// Exit code 0 when every check passed; one line per check on standard output.
#include "HostedChain.h"
#include "WindowScenario.h"

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto option = [&args] (const juce::String& name, const juce::String& fallback)
    {
        const auto i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };

    const auto plugin = option ("--plugin", {});
    const auto shots = option ("--shots", {});

    if (plugin.isEmpty() || shots.isEmpty())
    {
        std::cerr << "usage: tavlin-host --plugin <Tavlin.vst3 | LV2 URI> --shots <folder> [--delay N]\n";
        return 2;
    }

    try
    {
        WindowScenario scenario (plugin, option ("--delay", "1000").getIntValue(), juce::File (shots));
        return scenario.run() ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "tavlin-host: " << e.what() << "\n";
        return 3;
    }
}
