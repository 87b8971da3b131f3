/*
 * Checks at 100, 150 and 200 percent that the pre window's usage text fits its signal-flow area:
 * every slash-separated line of each step fits at the chosen font, and the font stays legible.
 */
#include "EditorFixture.h"

#include "Editor/UsageText.h"

namespace
{
using namespace tavlin::test;

class UsageTextFit : public EditorFixture, public testing::WithParamInterface<int>
{
};

TEST_P (UsageTextFit, EveryLineIsWholeAndLegibleInThePreWindow)
{
    auto& window = open (true, false, GetParam());
    const auto s = (float) GetParam() / 100.0f;
    const auto area = window.getLayout().signalFlowArea.reduced (3, 2);
    const auto font = UsageText::fontFor (area.getWidth(), s);
    // Lines share their row with the heading, so each must fit in the width the heading leaves.
    const auto room = (float) (area.getWidth() - UsageText::headingWidth (s));
    int lines = 0;

    for (const auto& step : UsageText::steps())
    {
        for (const auto& line : juce::StringArray::fromTokens (step, "/", {}))
        {
            EXPECT_LE (font.getStringWidthFloat (line), room) << line << " at " << GetParam() << " %";
            ++lines;
        }
    }

    EXPECT_GE (font.getHeight(), 10.0f * s) << "still legible";
    // The heading line, every line of 14 units, and 2 units between the steps.
    EXPECT_LE ((float) (lines + 1) * 14.0f * s + 2.0f * s, (float) area.getHeight());
}

INSTANTIATE_TEST_SUITE_P (Scales, UsageTextFit, testing::Values (100, 150, 200));
} // namespace
