#pragma once

#include <juce_core/juce_core.h>

/** The maker's folder "ORLO AUDIO" inside the user's application-data folder, created when
    missing. Returns its full path. Any thread. */
juce::String getOrloDirectory();

/** The maker's folder for one product inside the user's application-data folder
    ("ORLO AUDIO/<name>"), created when missing. Returns its full path. */
juce::String getDefaultDirectory (const juce::String& name);
