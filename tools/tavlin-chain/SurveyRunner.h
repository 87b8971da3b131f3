#pragma once

#include "SurveyCatalogue.h"
#include "SurveyResults.h"

/** Measures the candidates in child processes of this program, `options.jobs` at a time, each
    with the survey's time and memory limits, and appends each result to `results` as it ends.
    A child that crashes, hangs or runs out of memory becomes a result like any other. Returns
    false when the survey was interrupted (SIGINT or SIGTERM); what ended until then is kept. */
bool runSurvey (const std::vector<SurveyCandidate>& candidates, const SurveyOptions& options, SurveyResultsFile& results);

/** The result of a child that ended with `waitStatus`, from what it printed. */
juce::var surveyResultOfChild (const SurveyCandidate& candidate, int waitStatus, bool timedOut, const juce::String& output,
                               const juce::String& errors, double seconds);
