#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

/** JUCE set up once for the whole fuzzing run (message manager for timers, no window). Never
    shut down: at exit, JUCE's list of objects to delete at shutdown may already be destroyed
    (it is created by the first singleton, after this), and deleting from it frees twice. */
inline void initialiseJuceForFuzzing()
{
    [[maybe_unused]] static auto* juce = new juce::ScopedJuceInitialiser_GUI();
}
