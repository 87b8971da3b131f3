#pragma once

#include <juce_core/juce_core.h>

/** Looks at the chunk table of a RIFF/WAVE file before the framework's reader parses it. A cue or
    sampler chunk that claims more entries than it holds makes that reader loop over the claimed
    count (a 43-byte file can claim 268 million cue points and keep a thread busy for minutes), and
    it allocates a metadata chunk (bext, smpl, inst, cue) at its claimed size, up to 4 GB, which
    fails on a machine with less memory and is then used through a null pointer; and it parses
    iXML and axml chunks with an XML parser that reads past the end of text that is not UTF-8.
    False for a file with such a chunk; true for anything that is not a RIFF/WAVE file, which other readers
    judge. */
bool waveChunksAreConsistent (const juce::File& file);
