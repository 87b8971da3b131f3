/*
 * Keeps a JSON Lines results file. SurveyResultsFile opens it for appending after noting which
 * plug-ins it already holds, and readSurveyResults merges one or more such files for the reports.
 * Both go through completeResults, and every result is keyed by surveyResultKey: format and
 * identifier joined by a space, as SurveyCandidate::key does.
 */
#include "SurveyResults.h"

#include "ChainError.h"

#include <map>
#include <unistd.h>

juce::String surveyResultKey (const juce::var& result)
{
    return result["format"].toString() + " " + result["identifier"].toString();
}

namespace
{
/** The complete lines of `text`, parsed; an unterminated or unreadable last line is left out. */
std::vector<juce::var> completeResults (const juce::String& text, int& keptBytes)
{
    std::vector<juce::var> results;
    keptBytes = 0;
    int start = 0;
    // Only text up to the last newline is walked. A line that does not parse to an object with an
    // identifier is dropped but still counted in keptBytes, which is measured in UTF-8 bytes
    // because it is compared with the file size.
    for (int end = text.indexOfChar ('\n'); end >= 0; end = text.indexOfChar (start, '\n'))
    {
        const auto line = text.substring (start, end);
        auto parsed = juce::JSON::parse (line);
        if (parsed.isObject() && parsed.hasProperty ("identifier"))
            results.push_back (parsed);
        start = end + 1;
        keptBytes = (int) text.substring (0, start).getNumBytesAsUTF8();
    }
    return results;
}
} // namespace

SurveyResultsFile::SurveyResultsFile (const juce::File& fileToUse, bool resume) : file (fileToUse)
{
    // An empty file counts as new, so it needs no --resume.
    if (file.existsAsFile() && file.getSize() > 0)
    {
        if (! resume)
            throw ChainError (ChainError::usage, (file.getFullPathName() + " exists: give --resume to continue it, or another --results file")
                                                     .toStdString());

        int keptBytes = 0;
        for (const auto& result : completeResults (file.loadFileAsString(), keptBytes))
            doneKeys.insert (surveyResultKey (result));

        // Drop what an interruption left of the last line.
        if (keptBytes < file.getSize())
        {
            // When the file ends in half a line, it is cut back to keptBytes so that the next
            // append starts on a fresh line.
            if (::truncate (file.getFullPathName().toRawUTF8(), keptBytes) != 0)
                throw ChainError (ChainError::run, ("cannot cut the unfinished last line of " + file.getFullPathName()).toStdString());
        }
    }

    file.getParentDirectory().createDirectory();
    stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        throw ChainError (ChainError::run, ("cannot write " + file.getFullPathName() + ": " + stream->getStatus().getErrorMessage())
                                               .toStdString());
}

void SurveyResultsFile::append (const juce::var& result)
{
    stream->writeText (juce::JSON::toString (result, true) + "\n", false, false, nullptr);
    // Flushed after each line, so an interrupted survey loses at most a partial last line, which
    // the next --resume cuts away.
    stream->flush();
    doneKeys.insert (surveyResultKey (result));
}

std::vector<juce::var> readSurveyResults (const juce::StringArray& files)
{
    std::map<juce::String, juce::var> byKey;
    for (const auto& name : files)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        if (! file.existsAsFile())
            throw ChainError (ChainError::input, ("no results file " + name).toStdString());

        int keptBytes = 0;
        for (const auto& result : completeResults (file.loadFileAsString(), keptBytes))
            byKey[surveyResultKey (result)] = result;
    }

    std::vector<juce::var> results;
    for (auto& [key, result] : byKey)
        results.push_back (result);
    return results;
}
