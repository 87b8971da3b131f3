#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Reports over survey results: summary counts per status, then a table with the plug-ins
    whose measured latency differs from their report first. */
namespace SurveyReport
{
juce::String markdown (const std::vector<juce::var>& results);

/** A self-contained page (no outside scripts, styles or fonts) whose table sorts by any column. */
juce::String html (const std::vector<juce::var>& results);

/** One line per status with its count, for the end of a survey. */
juce::String summary (const std::vector<juce::var>& results);
} // namespace SurveyReport
