#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

/** The survey's JSON Lines file: one object per plug-in, appended and flushed as each ends, so
    that an interrupted survey loses at most the line it was writing. */
class SurveyResultsFile
{
public:
    /** Opens `file` for appending. Without `resume` an existing non-empty file is refused (throws
        ChainError usage), so that no earlier survey is overwritten. With it, a last line cut
        short by an interruption is dropped first. */
    SurveyResultsFile (const juce::File& file, bool resume);

    /** "format identifier" of every plug-in the file already has. */
    const std::set<juce::String>& done() const { return doneKeys; }

    void append (const juce::var& result);

private:
    juce::File file;
    std::set<juce::String> doneKeys;
    std::unique_ptr<juce::FileOutputStream> stream;
};

/** Every complete line of the given result files, the last one per plug-in where shards or a
    resumed run repeat one. Throws ChainError (input) for a file it cannot read. */
std::vector<juce::var> readSurveyResults (const juce::StringArray& files);

/** The key a result is filed under: "format identifier". */
juce::String surveyResultKey (const juce::var& result);
