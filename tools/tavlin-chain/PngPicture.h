#pragma once

#include "Analysis/OscilloscopeCapture.h"
#include "Analysis/SpectrumSnapshot.h"
#include "ChainOptions.h"

/** `--png`: draws what the post window's display would show for the analysis with the
    display's own drawing code, into a software image of --png-size times the zoom, and writes
    it as a PNG. Throws ChainError when the file cannot be written. */
void writeSpectrumPng (const SpectrumSnapshot& snapshot, bool response, const SpeAnaOscilloParameter::ModeDependentParameter& mode,
                       const ChainOptions& options);

void writeScopePng (const OscilloscopeCapture& capture, const SpeAnaOscilloParameter::ModeDependentParameter& mode,
                    const ChainOptions& options);
