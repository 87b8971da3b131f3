/*
 * Dispatches the survey subcommand: help, a single child probe, reports from existing results, a
 * candidate list, or a full run. A full run lets runSurvey append one line per plug-in to the
 * results file, then reads that file back for the summary and the reports.
 */
#include "SurveyCommand.h"

#include "ChainError.h"
#include "SurveyProbe.h"
#include "SurveyReport.h"
#include "SurveyRunner.h"

#include <iostream>

namespace
{
void writeReports (const std::vector<juce::var>& results, const SurveyOptions& options)
{
    const auto write = [] (const juce::String& name, const juce::String& text) {
        if (name.isEmpty())
            return;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        if (! file.replaceWithText (text, false, false, "\n"))
            throw ChainError (ChainError::run, ("cannot write " + file.getFullPathName()).toStdString());
        std::cerr << "survey: wrote " << file.getFullPathName() << "\n";
    };
    write (options.markdownFile, SurveyReport::markdown (results));
    write (options.htmlFile, SurveyReport::html (results));
}
} // namespace

int runSurveyCommand (const juce::StringArray& arguments)
{
    const auto options = SurveyOptions::parse (arguments);

    if (options.help)
    {
        std::cout << SurveyOptions::helpText();
        return 0;
    }
    // A child started with probeArguments carries --probe, so this mode is checked before every
    // mode but help.
    if (options.probe.isNotEmpty())
        return runSurveyProbe (options);

    if (! options.reportFrom.isEmpty())
    {
        writeReports (readSurveyResults (options.reportFrom), options);
        return 0;
    }

    const auto candidates = findSurveyCandidates (options);
    if (options.list)
    {
        for (const auto& candidate : candidates)
            std::cout << candidate.format.paddedRight (' ', 5) << candidate.identifier << "  " << candidate.name << "\n";
        return 0;
    }

    const auto resultsPath = juce::File::getCurrentWorkingDirectory().getChildFile (options.resultsFile);
    bool complete = false;
    {
        // Scoped so that this object, and with it its output stream, is gone before the same file
        // is read back below.
        SurveyResultsFile results (resultsPath, options.resume);
        std::cerr << "survey: " << candidates.size() << " plug-ins, " << results.done().size() << " already in "
                  << resultsPath.getFullPathName() << "\n";
        complete = runSurvey (candidates, options, results);
    }

    // Reading the file rather than keeping what was appended means a resumed run's summary and
    // reports cover the earlier runs too.
    const auto results = readSurveyResults ({ resultsPath.getFullPathName() });
    std::cout << SurveyReport::summary (results);
    writeReports (results, options);

    // An interrupted run still prints and writes what it has; 130 tells the caller to run again
    // with --resume.
    if (! complete)
    {
        std::cerr << "survey: interrupted; run again with --resume to go on\n";
        return 130;
    }
    return 0;
}
