#pragma once

#include "Editor/AnalyzerSlots.h"

/** Adds the generator panel, and, where the displays are already in `parts`, the analyzer
    header and the oscilloscope panel that act on them. Message thread, while the window is
    being built. */
void addPanels (AnalyzerParts& parts, TavlinAudioProcessor& processor, SpotHelpViewIF& spotHelp);
