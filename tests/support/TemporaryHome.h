#pragma once

#include <string>

namespace tavlin::test
{
/** The per-process temporary folder that HOME and XDG_CONFIG_HOME point at during the tests,
    so nothing is written into the real user's folders. */
const std::string& temporaryHome();

/** Creates the folder and points HOME and XDG_CONFIG_HOME into it. Call before JUCE starts. */
void redirectHomeToTemporaryFolder();
} // namespace tavlin::test
