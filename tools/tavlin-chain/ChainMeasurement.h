#pragma once

#include "ChainOptions.h"
#include "ChainReport.h"
#include "InputSignal.h"
#include "PluginChain.h"
#include "ProgressBar.h"

/** Runs a Tavlin pair around the chain as a user would in a host: pair, let the chain settle,
    "Latency Correction", listen to the aligned difference, then "Match Gain". */
ChainReport measureChain (PluginChain& chain, InputSignal& input, const ChainOptions& options, ProgressBar& progress);

/** Null depth in dB of a difference against the processed signal, from their energies. */
double nullDepthDb (double differenceEnergy, double processedEnergy);
