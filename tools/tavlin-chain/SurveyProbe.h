#pragma once

#include "SurveyOptions.h"

/** Exit code of a probe that ran out of memory (it may not manage to say so otherwise). */
constexpr int surveyProbeOutOfMemory = 10;

/** Measures one plug-in (options.probe) in this process and prints one JSON line on standard
    output: what the plug-in is, the status and the null test's report. Runs in the survey's
    child processes. */
int runSurveyProbe (const SurveyOptions& options);
