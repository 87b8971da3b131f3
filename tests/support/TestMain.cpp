#include "TemporaryHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    tavlin::test::redirectHomeToTemporaryFolder();
    // Whatever folder a test binary is started from, what the tests write (the estimator's
    // dump, images kept for a person to look at) lands in the build folder, as under ctest.
    std::filesystem::current_path(TAVLIN_TEST_WORKING_DIRECTORY);
    testing::InitGoogleTest(&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all(tavlin::test::temporaryHome(), ignored);
    return result;
}
