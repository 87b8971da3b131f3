#pragma once

#include <juce_core/juce_core.h>

/** `tavlin-chain survey ...`: the arguments after "survey"; returns the exit code. */
int runSurveyCommand (const juce::StringArray& arguments);
