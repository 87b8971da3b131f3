#pragma once

#include <juce_graphics/juce_graphics.h>

// Shared colours and plot constants. Internal linkage on purpose: each translation unit
// initialises its own copy at start-up, so no static-initialisation order issues between files.

static const juce::Colour gCommonBG { (juce::uint8) 31, (juce::uint8) 31, (juce::uint8) 31 };
static const juce::Colour gCommonBGHighlighted = gCommonBG.brighter (0.3f);
static const juce::Colour gComponentDefaultBG = gCommonBG.brighter (0.1f);
static const juce::Colour gGuiWhite = juce::Colours::aliceblue;
static const juce::Colour gAnalyzerTickLineColor { (juce::uint8) 100, (juce::uint8) 100, (juce::uint8) 100 };
static const juce::Colour gAnalyzerTextColor { (juce::uint8) 140, (juce::uint8) 140, (juce::uint8) 140 };

// Signal A: processed (after the chain).
static const juce::Colour pluginABaseColor = juce::Colours::yellow;
static const juce::Colour pluginALightColor = pluginABaseColor.brighter (0.4f);
static const juce::Colour pluginAAltColor = pluginABaseColor.brighter (0.4f).brighter (0.4f);

// Signal B: bypassed (around the chain).
static const juce::Colour pluginBBaseColor { (juce::uint8) 6, (juce::uint8) 88, (juce::uint8) 127 };
static const juce::Colour pluginBLightColor = pluginBBaseColor.brighter (0.4f);
static const juce::Colour pluginBAltColor = pluginBBaseColor.brighter (0.4f).brighter (0.4f);

static const juce::Colour orloOnColor { (juce::uint8) 0, (juce::uint8) 175, (juce::uint8) 255, (juce::uint8) 255 };

static const float graphStrokeWidth = 1.5f;

// Frequency grid of the analyzer: line positions in Hz and their labels (empty: line only).
static const float log_xtick[] = { 20.0f,   30.0f,   40.0f,   50.0f,   60.0f,   70.0f,   80.0f,
                                   90.0f,   100.0f,  200.0f,  300.0f,  400.0f,  500.0f,  600.0f,
                                   700.0f,  800.0f,  900.0f,  1000.0f, 2000.0f, 3000.0f, 4000.0f,
                                   5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f, 20000.0f };

static const char* const log_xtick_l[] = { "20",  "",   "",   "50", "", "", "", "",   "100", "200",
                                           "",    "",   "500", "",  "", "", "", "1k", "2k",  "",
                                           "",    "5k", "",    "",  "", "", "10k", "20k" };

static_assert (sizeof (log_xtick) / sizeof (log_xtick[0]) == sizeof (log_xtick_l) / sizeof (log_xtick_l[0]),
               "every grid line needs a label entry");
