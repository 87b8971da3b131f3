// The panels drawn inside the window at 100 % and 200 %. With TAVLIN_PANEL_SHOTS set to a
// folder, the pictures are written there to be looked at.
#include "PanelFixture.h"

namespace
{
using namespace tavlin::test;

// One picture case: name labels the test instance, mode is the analysis mode switched to after
// opening, and percent is the window scale handed to open().
struct PictureCase
{
    std::string name;
    int mode, percent;
};

class PanelPictures : public PanelWindow, public testing::WithParamInterface<PictureCase>
{
protected:
    // Writes nothing unless TAVLIN_PANEL_SHOTS names a folder, so an ordinary run never touches
    // the disk.
    void save (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("TAVLIN_PANEL_SHOTS", {});
        if (folder.isEmpty())
            return;

        const auto file = juce::File (folder).getChildFile (name + ".png");
        file.getParentDirectory().createDirectory();
        // The old picture is deleted first because a juce::FileOutputStream on an existing file
        // appends to it rather than replacing it.
        file.deleteFile();
        // On the window's panel colour, as the panels are seen.
        juce::Image opaque (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
        // The RGB image is made without clearing, so it is filled with the panel colour before the
        // picture is drawn over it; transparent parts then show that colour, as they do in the
        // window.
        juce::Graphics g (opaque);
        g.fillAll (gCommonBG.brighter (0.05f));
        g.drawImageAt (image, 0, 0);
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (opaque, stream);
    }

    /** Pixels of a component's picture that are bright (text, icons, frame bars). */
    static int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Counts pixels brighter than 0.7 inside area, which must be given in the picture's own
        // coordinates; a blank or wrongly placed control leaves the count near zero.
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getPerceivedBrightness() > 0.7f ? 1 : 0;
        return n;
    }
};

TEST_P (PanelPictures, DrawEveryControlInItsPlace)
{
    const auto& c = GetParam();
    open (c.percent);
    switchMode (c.mode);
    const auto suffix = "-" + juce::String (c.mode) + "-" + juce::String (c.percent);

    auto& h = header();
    const auto headerImage = snapshot (h);
    save (headerImage, "header" + suffix);

    // Each label and selector must hold more than 10 bright pixels, so an empty or misplaced
    // control fails with its name.
    for (auto* control : std::initializer_list<juce::Component*> { &h.targetLabel, &h.targetSelector, &h.fftLabel, &h.fftSelector })
        EXPECT_GT (brightPixels (headerImage, control->getBounds()), 10) << control->getName();

    // Seven toggle values are tried, and a toggle is checked only where the header lays it out in
    // the current mode.
    for (int t = 0; t < 7; ++t)
        if (h.isToggleLaidOut ((AnalyzerHeaderControl::Toggle) t))
            EXPECT_GT (brightPixels (headerImage, h.getToggle ((AnalyzerHeaderControl::Toggle) t).getBounds()), 10) << t;

    auto& g = generator();
    // The generator is made visible before its picture is taken, so it is drawn whatever the mode
    // left it as.
    g.setVisible (true);
    const auto generatorImage = snapshot (g);
    save (generatorImage, "generator" + suffix);
    EXPECT_GT (brightPixels (generatorImage, g.closeButton.getBounds()), 10) << "close icon";
    // The title area runs from the top down to the type selector and stops short of the close
    // button plus 4 pixels, so the close icon does not count towards the title.
    EXPECT_GT (brightPixels (generatorImage, g.getLocalBounds().withBottom (g.typeSelector.getY()).withTrimmedRight (g.closeButton.getWidth() + 4)), 20)
        << "title";

    auto& s = scopePanel();
    s.setVisible (true);
    const auto scopeImage = snapshot (s);
    save (scopeImage, "scope" + suffix);

    for (auto* frame : { &s.horizontalFrame, &s.verticalFrame, &s.triggerFrame, &s.modeFrame, &s.ioFrame, &s.incFrame })
    {
        // The white title bar, with its black title in the middle.
        const auto bar = frame->getBounds().withHeight ((int) (12.0f * (float) c.percent / 100.0f)).reduced (6, 2);
        // The bar is 12 units high and scaled by percent, then trimmed by 6 at each side and 2 at
        // top and bottom: at 100 % a 100-wide frame gives 88 × 8, and more than 234 of those 704
        // pixels must be bright.
        EXPECT_GT (brightPixels (scopeImage, bar), bar.getWidth() * bar.getHeight() / 3) << frame->title;
    }

    for (auto* knob : { &s.rangeKnob, &s.yOffset1Knob, &s.yExg2Knob, &s.threshKnob, &s.ioScaleKnob })
        EXPECT_GT (brightPixels (scopeImage, knob->getBounds()), 30) << knob->getName();
}

// Two modes, each at 100 % and 200 %, with the case name used for the test name.
INSTANTIATE_TEST_SUITE_P (Scales, PanelPictures,
                          testing::Values (PictureCase { "spectrum100", AnalysisSpectrum, 100 },
                                           PictureCase { "spectrum200", AnalysisSpectrum, 200 },
                                           PictureCase { "dynamics100", AnalysisDynamicsTest, 100 },
                                           PictureCase { "dynamics200", AnalysisDynamicsTest, 200 }),
                          CaseName());
} // namespace
