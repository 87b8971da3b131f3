// Every text of the windows is drawn whole at 100, 150 and 200 %: rendered through a renderer
// that notes where each glyph lands, no text may be cut by its clip, squeezed, shortened to
// "..." or drawn over another text.
#include "PanelFixture.h"

namespace
{
using namespace tavlin::test;

/** The software renderer, noting each glyph it draws. */
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::Rectangle<float> ink; // in the image
        juce::Point<float> origin;  // in the image
        float height, squeeze;
        bool cut, dot;
    };

    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int number, const juce::AffineTransform& t) override
    {
        const auto& font = getFont();
        auto typeface = font.getTypefacePtr();
        juce::Path outline;
        typeface->getOutlineForGlyph (number, outline);

        if (! outline.isEmpty())
        {
            const auto toUser = juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight())
                                    .followedBy (t);
            const auto toImage = stack->transform.getTransformWith (toUser);
            juce::Array<int> period;
            juce::Array<float> xs;
            typeface->getGlyphPositions (".", period, xs);

            // Half a pixel of a glyph's edge may fall outside without a visible cut.
            const auto clip = getClipBounds().toFloat().expanded (0.5f);
            glyphs.push_back ({ outline.getBoundsTransformed (toImage),
                                juce::Point<float> (t.getTranslationX(), t.getTranslationY()).transformedBy (stack->transform.getTransformWith ({})),
                                font.getHeight(), font.getHorizontalScale(),
                                ! clip.contains (outline.getBoundsTransformed (toUser)), period.contains (number) });
        }

        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (number, t);
    }

    std::vector<Glyph> glyphs;
};

/** Glyphs drawn one after the other, each a little way along from the one before (in any
    direction, for rotated text): one text. */
std::vector<std::vector<GlyphRecorder::Glyph>> textsOf (const std::vector<GlyphRecorder::Glyph>& glyphs)
{
    std::vector<std::vector<GlyphRecorder::Glyph>> texts;

    for (const auto& g : glyphs)
    {
        const auto* last = texts.empty() ? nullptr : &texts.back().back();

        if (last != nullptr && std::abs (last->height - g.height) < 0.01f && last->origin.getDistanceFrom (g.origin) < 1.5f * g.height)
            texts.back().push_back (g);
        else
            texts.push_back ({ g });
    }

    return texts;
}

juce::Rectangle<float> boundsOf (const std::vector<GlyphRecorder::Glyph>& text)
{
    auto r = text.front().ink;
    for (const auto& g : text)
        r = r.getUnion (g.ink);
    return r;
}

/** The innermost shown component at p (in c), named by its text where it has one. */
juce::String describe (juce::Component& c, juce::Point<int> p)
{
    // The last child is drawn on top.
    for (int i = c.getNumChildComponents(); --i >= 0;)
        if (auto* child = c.getChildComponent (i); child->isVisible() && child->getBounds().contains (p))
            return describe (*child, p - child->getPosition());

    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return "label \"" + label->getText() + "\"";
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        return "button \"" + button->getButtonText() + "\"";
    if (auto* frame = dynamic_cast<FancyFrame*> (&c))
        return "frame \"" + frame->title + "\"";
    return c.getName().isNotEmpty() ? c.getName() : juce::String (typeid (c).name());
}

/** What is wrong with the texts drawn by painting c, one line per fault. */
std::vector<std::string> textFaults (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        c.paintEntireComponent (g, true);
    }

    const auto texts = textsOf (recorder.glyphs);
    std::vector<std::string> faults;
    const auto where = [&c] (const std::vector<GlyphRecorder::Glyph>& text)
    {
        const auto box = boundsOf (text).toNearestInt();
        return (describe (c, box.getCentre()) + " (" + box.toString() + ")").toStdString();
    };

    for (size_t i = 0; i < texts.size(); ++i)
    {
        const auto& text = texts[i];
        const auto cut = std::any_of (text.begin(), text.end(), [] (const auto& g) { return g.cut; });
        const auto squeezed = std::any_of (text.begin(), text.end(), [] (const auto& g) { return g.squeeze < 0.99f; });
        const auto shortened = text.size() >= 3 && std::all_of (text.end() - 3, text.end(), [] (const auto& g) { return g.dot; });

        // The smallest text the window draws, the channel marks by the output, is 6.6 units.
        if (text.front().height < 6.5f * scale)
            faults.push_back (where (text) + " is too small to read");
        if (cut)
            faults.push_back (where (text) + " is cut");
        if (squeezed)
            faults.push_back (where (text) + " is squeezed");
        if (shortened)
            faults.push_back (where (text) + " ends in ...");

        for (size_t j = i + 1; j < texts.size(); ++j)
            for (const auto& a : text)
                for (const auto& b : texts[j])
                {
                    // Texts that touch read as one: half a pixel of space around each glyph.
                    if (a.ink.expanded (0.5f).intersects (b.ink.expanded (0.5f)))
                    {
                        faults.push_back (where (text) + " overlaps " + where (texts[j]));
                        goto nextPair;
                    }
                }
    nextPair:;
    }

    return faults;
}

/** Faults, each with the views it was seen in. */
struct FaultList
{
    void add (juce::Component& c, const std::string& view)
    {
        for (const auto& f : textFaults (c, scale))
            seen[f] += seen[f].empty() ? view : ", " + view;
    }

    std::string text() const
    {
        std::string s;
        for (const auto& [fault, views] : seen)
            s += "\n  " + fault + " [" + views + "]";
        return s;
    }

    float scale;
    std::map<std::string, std::string> seen;
};

class TextFit : public PanelWindow, public testing::WithParamInterface<int>
{
};

TEST_P (TextFit, PostWindowInEveryModeWithItsPanels)
{
    FaultList faults { (float) GetParam() / 100.0f, {} };

    for (const auto mode : { AnalysisSpectrum, AnalysisOscilloscope, AnalysisFrequencyResponse, AnalysisDynamicsTest })
    {
        processor.parameters.analysisMode = mode;
        auto& window = open (GetParam());
        switchMode (mode);
        faults.add (window, "mode " + std::to_string (mode));

        // The generator floats over the signal flow diagram: it is seen on its own.
        for (const auto type : { SignalOff, SignalSine, SignalWhiteNoise, SignalTwoStepSine, SignalWaveFile })
        {
            generator().typeSelector.setSelectedId (type, juce::sendNotificationSync);
            generator().setVisible (true);
            faults.add (generator(), "generator " + std::to_string (type) + " in mode " + std::to_string (mode));
        }
    }

    EXPECT_EQ (faults.text(), "") << "at " << GetParam() << " %";
}

TEST_P (TextFit, PreWindow)
{
    processor.parameters.isPre = true;
    processor.parameters.withAnalyzers = false;
    FaultList faults { (float) GetParam() / 100.0f, {} };
    faults.add (open (GetParam()), "pre");
    EXPECT_EQ (faults.text(), "") << "at " << GetParam() << " %";
}

INSTANTIATE_TEST_SUITE_P (Scales, TextFit, testing::Values (100, 150, 200));
} // namespace
