#pragma once

#include "ChainOptions.h"
#include "ChainReport.h"
#include "InputSignal.h"
#include "NullDepth.h"
#include "PluginChain.h"
#include "ProgressBar.h"

/** Runs a Tavlin pair around the chain as a user would in a host: pair, let the chain settle,
    "Latency Correction", listen to the aligned difference, then "Match Gain". */
ChainReport measureChain (PluginChain& chain, InputSignal& input, const ChainOptions& options, ProgressBar& progress);
