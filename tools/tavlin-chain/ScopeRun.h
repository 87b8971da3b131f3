#pragma once

#include "ChainOptions.h"
#include "InputSignal.h"
#include "PluginChain.h"
#include "ProgressBar.h"
#include "ScopeReport.h"

/** `--analysis scope|dynamics`: pairs, corrects the latency, then captures one waveform of the
    processed and bypassed signals with the oscilloscope's capture engine, as the post window
    would show it. In the dynamics test the pre instance plays the Dynamics Test burst. Writes
    the CSV files when asked. */
ScopeReport runScopeAnalysis (PluginChain& chain, InputSignal& input, const ChainOptions& options, ProgressBar& progress);
