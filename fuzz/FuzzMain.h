#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

/** JUCE set up once for the whole fuzzing run (message manager for timers, no window). */
inline void initialiseJuceForFuzzing()
{
    static juce::ScopedJuceInitialiser_GUI juce;
}
