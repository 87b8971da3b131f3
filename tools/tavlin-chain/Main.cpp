/*
 * Turns argv into arguments and dispatches to one job: the survey subcommand, help, version, the
 * plug-in list, the shipped-binary check, the scope or dynamics capture, a spectrum analysis, or
 * by default the null measurement of the chain. The input signal is settled before the chain is
 * built, because a file's sample rate replaces the option's and the chain is prepared at that
 * rate. ChainError failures leave with their own exit code; every other exception leaves with the
 * run code.
 */
#include "ChainError.h"
#include "ChainMeasurement.h"
#include "ScopeRun.h"
#include "ShippedBinaryCheck.h"
#include "SpectrumRun.h"
#include "SurveyCommand.h"

#include <cstring>
#include <iostream>

namespace
{
int run (const juce::StringArray& arguments)
{
    // "survey" is recognised only as the first argument, and everything after it goes to that
    // command without passing through ChainOptions.
    if (arguments[0] == "survey")
        return runSurveyCommand (juce::StringArray (arguments.begin() + 1, arguments.size() - 1));

    auto options = ChainOptions::parse (arguments);

    if (options.help)
    {
        std::cout << ChainOptions::helpText();
        return 0;
    }

    if (options.version)
    {
        std::cout << "tavlin-chain " << TAVLIN_VERSION_STRING << "\n";
        return 0;
    }

    PluginHost host;

    if (options.list)
    {
        for (const auto& line : host.listInstalled())
            std::cout << line << "\n";
        return 0;
    }

    std::unique_ptr<InputSignal> input;
    if (options.inputFile.isNotEmpty())
    {
        double fileRate = 0.0;
        input = InputSignal::file (juce::File::getCurrentWorkingDirectory().getChildFile (options.inputFile), fileRate);

        // A --rate that disagrees with the file is a usage conflict; with no --rate the file's
        // rate is taken silently.
        if (options.sampleRateGiven && fileRate != options.sampleRate)
            throw ChainError (ChainError::input, (options.inputFile + " is at " + juce::String (fileRate)
                                                  + " Hz; leave out --rate or give that rate").toStdString());
        options.sampleRate = fileRate;
    }
    else
    {
        // Any signal name other than "music" falls back to noise.
        input = options.signal == "music" ? InputSignal::music (options.sampleRate) : InputSignal::noise();
    }

    // With no plug-ins given, the built-in reference chain is measured instead.
    auto chain = options.plugins.empty()
                     ? PluginChain::reference (options.sampleRate, options.numChannels)
                     : PluginChain::load (host, options.plugins, options.sampleRate, options.blockSize, options.numChannels);

    ProgressBar progress (options.progress);

    if (options.tavlinBinary.isNotEmpty())
    {
        const auto report = checkShippedBinary (host, *chain, *input, options, progress);
        std::cout << (options.json ? report.toJson() + "\n" : report.toTable());
        return 0;
    }

    if (options.analysis == "scope" || options.analysis == "dynamics")
    {
        const auto report = runScopeAnalysis (*chain, *input, options, progress);
        std::cout << (options.json ? report.toJson() + "\n" : report.toTable());
        return 0;
    }

    if (isSpectrumAnalysis (options.analysis))
        return runSpectrumAnalysis (*chain, *input, options, progress);

    // The report is printed even when no latency could be measured, so stdout always carries it.
    // The reason then goes to stderr and the run exit code tells scripts that the numbers are
    // incomplete.
    const auto report = measureChain (*chain, *input, options, progress);
    std::cout << (options.json ? report.toJson() + "\n" : report.toTable());

    if (! report.measured())
    {
        std::cerr << "tavlin-chain: cannot measure: " << report.cannotMeasureReason() << "\n";
        return ChainError::run;
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Keeps JUCE's GUI-side initialisation alive for the whole run, including while exceptions
    // unwind.
    juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        juce::StringArray arguments;
        // Each argument is passed to ChainOptions::argumentFromBytes as raw bytes with its length.
        for (int i = 1; i < argc; ++i)
            arguments.add (ChainOptions::argumentFromBytes (argv[i], std::strlen (argv[i])));

        return run (arguments);
    }
    catch (const ChainError& error)
    {
        std::cerr << "tavlin-chain: error: " << error.what() << "\n";
        return error.exitCode;
    }
    catch (const std::exception& error)
    {
        std::cerr << "tavlin-chain: error: " << error.what() << "\n";
        return ChainError::run;
    }
}
