#include "DefaultDirectory.h"

juce::String getDefaultDirectory (const juce::String& name)
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    jassert (appData.getFullPathName().isNotEmpty());

    const auto makerFolder = appData.getChildFile ("ORLO AUDIO");
    const auto productFolder = makerFolder.getChildFile (name);

    // A folder that cannot be created leaves the logger unable to write; nothing else depends on it.
    (void) productFolder.createDirectory();
    return productFolder.getFullPathName();
}
