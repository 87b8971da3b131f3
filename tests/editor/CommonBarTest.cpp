/*
 * Checks the common bar on its own and inside the editor. It covers how the scale, spot-help,
 * update and title elements are placed for a given width and scale, and what the bypass and
 * spot-help buttons report. It also checks the scale menu's entries and their effect on the
 * window, and the rule for when the spot-help view refreshes. Bars on their own get a BarOwner as
 * both model and listener, while editor cases use EditorFixture's prepared processor. Clicks are
 * handled through the message loop, so each one is followed by a short dispatch run before results
 * are read.
 */
#include "EditorFixture.h"

namespace
{
using namespace tavlin::test;

/** A bar on its own, with a model and listener that record. */
struct BarOwner : CommonBarModel, CommonBar::Listener
{
    // Bypass and scale are plain fields, so a test can set them before building a bar and read
    // them after a click.
    bool getBypassed() const override { return bypassed; }
    void setBypassed (bool b) override { bypassed = b; }
    int getScalePercent() const override { return scale; }
    void setScalePercent (int p) override { scale = p; }
    void onConfigButton (juce::Component&) override {}
    void onUndoButton (juce::Component&) override {}
    void onRedoButton (juce::Component&) override {}
    // Each report is appended, so a test can see both how many arrived and the latest state.
    void onSpotHelpButton (bool on) override { spotHelp.push_back (on); }

    bool bypassed = false;
    int scale = 100;
    std::vector<bool> spotHelp;
};

// The expected layout for one scale and bar width: the scale button's pixel width, and whether the
// update notice and the title get non-empty bounds.
struct BarCase
{
    std::string name;
    int scale;
    int width;
    bool withUpdate;
    int scaleButtonWidth;
    bool updateShown, titleShown;
};

class CommonBarLayout : public testing::TestWithParam<BarCase>
{
};

TEST_P (CommonBarLayout, GivesPlacesByWidthAndScale)
{
    const auto& c = GetParam();
    BarOwner owner;
    owner.scale = c.scale;
    // The element flags are ORed as ints and cast back to the enum. The bypass element is left
    // out, so its button must stay empty.
    CommonBar bar (owner, owner, "Tavlin", "1.1.0",
                   (CommonBar::CommonBarElement) (CommonBar::spotHelpElement | CommonBar::scaleElement));

    if (c.withUpdate)
        bar.enableUpdateNotifier ("Update available", "https://example.invalid/");

    // The height is 24 units scaled by integer arithmetic: 24 pixels at 100 % and 48 at 200 %.
    bar.setSize (c.width, 24 * c.scale / 100);

    EXPECT_EQ (bar.getScaleButton().getWidth(), c.scaleButtonWidth);
    // The scale button ends 22 scaled units left of the edge where the spot-help button ends; at
    // 200 % and width 1800 that is 1756.
    EXPECT_EQ (bar.getScaleButton().getRight(), c.width - 22 * c.scale / 100);
    EXPECT_EQ (bar.getSpotHelpButton().getRight(), c.width);
    EXPECT_EQ (! bar.getUpdateButton().getBounds().isEmpty(), c.updateShown);
    EXPECT_EQ (! bar.getTitleLabel().getBounds().isEmpty(), c.titleShown);
    EXPECT_TRUE (bar.getBypassButton().getBounds().isEmpty());
    EXPECT_EQ (bar.getScaleButton().getButtonText(), juce::String (c.scale) + "%");
}

// At 100 % the update notice needs at least 265 pixels. At 264 it is hidden and the title is
// shown; at 265 the notice takes the title's place; by 360 both fit. Without a notice, 260 already
// shows the title.
INSTANTIATE_TEST_SUITE_P (Widths, CommonBarLayout,
                          // The logo keeps its inked 94 pixels at 100 %: the pre window's 180 leave
                          // the scale button its whole width.
                          testing::Values (BarCase { "narrow100", 100, 180, true, 48, false, false },
                                           BarCase { "noticeNeedsOver264", 100, 264, true, 48, false, true },
                                           BarCase { "noticeAt265", 100, 265, true, 48, true, false },
                                           BarCase { "titleAfterNotice", 100, 360, true, 48, true, true },
                                           BarCase { "titleWithoutNotice", 100, 260, false, 48, false, true },
                                           BarCase { "wide200", 200, 1800, true, 96, true, true }),
                          CaseName());

TEST (CommonBar, BypassButtonIsLitWhileNotBypassed)
{
    BarOwner owner;
    CommonBar bar (owner, owner, "Tavlin", "1.1.0", CommonBar::bypassElement);
    // The button is lit while the model reports not bypassed, and one click sets bypassed in the
    // model.
    EXPECT_TRUE (bar.getBypassButton().getToggleState());

    bar.getBypassButton().triggerClick();
    // Click handling is deferred, so the loop runs for 30 ms before the model is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_TRUE (owner.bypassed);
}

TEST (CommonBar, TitleShowsNameVersionAndBuildTime)
{
    BarOwner owner;
    CommonBar bar (owner, owner, "Tavlin", "1.1.0", CommonBar::scaleElement);
    const auto title = bar.getTitleLabel().getText();
    EXPECT_TRUE (title.startsWith ("Tavlin v1.1.0 Built at "));
    // The build time is the last space-separated word and must have the form HH:MM:SS.
    EXPECT_TRUE (title.fromLastOccurrenceOf (" ", false, false).matchesWildcard ("??:??:??", false));
}

TEST (CommonBar, SpotHelpButtonReportsItsState)
{
    BarOwner owner;
    CommonBar bar (owner, owner, "Tavlin", "1.1.0", CommonBar::spotHelpElement);
    bar.getSpotHelpButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // ASSERT ends the test here, before back() could be called on an empty vector.
    ASSERT_FALSE (owner.spotHelp.empty());
    EXPECT_TRUE (owner.spotHelp.back());
}

TEST_F (EditorFixture, ScaleMenuRelabelsAndGrowsTheWindow)
{
    auto& e = open (false, true, 100);
    auto& bar = e.getCommonBar();
    juce::StringArray entries;

    // The menu lists 100 % to 200 % in steps of 25 with no entry ticked. Running the 125 % item's
    // action applies that scale at once.
    const auto menu = bar.createScaleMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        entries.add (it.getItem().text);
        EXPECT_FALSE (it.getItem().isTicked);

        if (it.getItem().text == "125%")
            it.getItem().action();
    }

    EXPECT_EQ (entries.joinIntoString (","), "100%,125%,150%,175%,200%");
    EXPECT_EQ (bar.getScaleButton().getButtonText(), "125%");
    EXPECT_EQ (processor.parameters.scalePercent, 125);
    // The 900 × 420 post window with analyzers scales to 1125 × 525, and the bar's 24-unit height
    // scales to 30.
    EXPECT_EQ (e.getWidth(), 1125);
    EXPECT_EQ (e.getHeight(), 525);
    EXPECT_EQ (bar.getHeight(), 30);
}

TEST_F (EditorFixture, SpotHelpButtonWidensThePreWindow)
{
    // The pre window is 180 × 170. Turning spot help on adds the 210-unit panel, giving a width of
    // 390, with the panel placed right of the pre face's 180 pixels.
    auto& e = open (true);
    e.getCommonBar().getSpotHelpButton().triggerClick();
    pumpMessages (30);

    EXPECT_TRUE (e.isSpotHelpShown());
    EXPECT_EQ (e.getWidth(), 390);
    EXPECT_EQ (e.getHeight(), 170);
    EXPECT_TRUE (e.getSpotHelp().isVisible());
    EXPECT_GT (e.getSpotHelp().getX(), 180);

    // A repeated notification with the same state changes nothing.
    e.onSpotHelpButton (true);
    EXPECT_EQ (e.getWidth(), 390);
}

// The view calls messageUpdated only when the text changes: the repeated "a" is ignored, and
// clearing to empty counts as a change.
TEST (SpotHelpPanel, RefreshesOnlyOnChange)
{
    struct Counting : SpotHelpViewIF
    {
        void messageUpdated() override { ++updates; }
        int updates = 0;
    } view;

    view.setSpotHelpMessage ("a");
    view.setSpotHelpMessage ("a");
    EXPECT_EQ (view.updates, 1);
    view.setSpotHelpMessage ({});
    EXPECT_EQ (view.updates, 2);
    EXPECT_TRUE (view.getSpotHelpMessage().isEmpty());
}

TEST_F (EditorFixture, SpotHelpFontFollowsTheScale)
{
    auto& e = open (false, true, 200);
    e.onSpotHelpButton (true);
    e.getSpotHelp().setSpotHelpMessage ("Phase inversion. ");
    // resized is called before the font is read; at 200 % its height is expected to be 30 pixels.
    e.getSpotHelp().resized();
    EXPECT_FLOAT_EQ (e.getSpotHelp().getTextView().getFont().getHeight(), 30.0f);
}
} // namespace
