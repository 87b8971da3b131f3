#include "DefaultDirectory.h"

juce::String getOrloDirectory()
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    jassert (appData.getFullPathName().isNotEmpty());

    const auto makerFolder = appData.getChildFile ("ORLO AUDIO");

    // A folder that cannot be created shows later, when a file in it cannot be written.
    (void) makerFolder.createDirectory();
    return makerFolder.getFullPathName();
}

juce::String getDefaultDirectory (const juce::String& name)
{
    const auto productFolder = juce::File (getOrloDirectory()).getChildFile (name);

    // A folder that cannot be created leaves the logger unable to write; nothing else depends on it.
    (void) productFolder.createDirectory();
    return productFolder.getFullPathName();
}
