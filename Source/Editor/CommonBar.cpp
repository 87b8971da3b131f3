/*
 * Draws the plug-in's top bar and sends its clicks to the model and listener given at
 * construction. The constructor builds the icon buttons from embedded SVG data and measures how
 * much of the logo image is inked. paint() and resized() both derive sizes from the model's scale
 * percent, and resized() places the optional elements, chosen by the bit set in elements, around
 * the logo in a fixed order. The scale menu and the bypass toggle write straight to the model.
 */
#include "CommonBar.h"

#include "OrloComponents/IconPaths.h"

#include <OrloBinaryData.h>
#include <cmath>

namespace
{
// N is deduced from the byte array, so the SVG length passed to SVGButton always matches the data.
template <size_t N>
std::unique_ptr<SVGButton> makeIconButton (const juce::String& name, const unsigned char (&data)[N],
                                           const juce::String& tooltip)
{
    auto b = std::make_unique<SVGButton> (name, data, (int) N, nullptr, 0, juce::Colours::transparentBlack,
                                          juce::Colours::transparentBlack, juce::Colours::white);
    b->setTooltip (tooltip);
    return b;
}
} // namespace

CommonBar::CommonBar (CommonBarModel& m, Listener& l, const juce::String& product, const juce::String& ver,
                      CommonBarElement shownElements)
    : model (m), listener (l), productName (product), version (ver), elements (shownElements)
{
    configButton = makeIconButton ("Config", configSVGData, "Configuration");
    undoButton = makeIconButton ("Undo", undoIconSVGData, "Undo");
    redoButton = makeIconButton ("Redo", redoIconSVGData, "Redo");
    bypassButton = makeIconButton ("BypassTotal", powerButtonSVGData, "Bypass");
    spotHelpButton = makeIconButton ("SpotHelp", cursorWithHelpIconSVGData, "Spot help");

    configButton->onClick = [this] { listener.onConfigButton (*configButton); };
    undoButton->onClick = [this] { listener.onUndoButton (*undoButton); };
    redoButton->onClick = [this] { listener.onRedoButton (*redoButton); };

    // The toggle shows "powered": lit while the owner is not bypassed.
    bypassButton->setClickingTogglesState (true);
    // The toggle is the inverse of the bypass flag: bypassed true shows the button unlit. It is
    // set without notification, so building the bar does not write back to the model.
    bypassButton->setToggleState (! model.getBypassed(), juce::dontSendNotification);
    bypassButton->onStateChange = [this] { model.setBypassed (! bypassButton->getToggleState()); };

    // State changes also fire on hover and press; the listener ignores repeated values.
    spotHelpButton->setClickingTogglesState (true);
    spotHelpButton->onStateChange = [this] { listener.onSpotHelpButton (spotHelpButton->getToggleState()); };

    for (auto* b : { configButton.get(), undoButton.get(), redoButton.get() })
        addAndMakeVisible (b);
    addAndMakeVisible (*bypassButton);
    addAndMakeVisible (*spotHelpButton);

    scaleButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    scaleButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    scaleButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    scaleButton.onClick = [this] { createScaleMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (scaleButton)); };
    refreshScaleText();
    addAndMakeVisible (scaleButton);

    // __TIME__ is the time this file was compiled, so the label changes with each build.
    titleLabel.setText (productName + " v" + version + " Built at " + __TIME__, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (titleLabel);

    updateButton.setLookAndFeel (&updateButtonLaF);
    updateButton.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    updateButton.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (updateButton);

    logo = juce::ImageCache::getFromMemory (OrloBinaryData::logohorizontal_png, OrloBinaryData::logohorizontal_pngSize);
    // Measured once here; resized() uses it on every layout so that transparent columns at the
    // logo's right do not take room.
    logoInkWidth = inkWidth (logo);
}

int CommonBar::inkWidth (const juce::Image& image)
{
    // Scans columns from the right and, within each, rows from the top; the first column with any
    // alpha above zero ends the search. For a 200-pixel-wide logo whose last 40 columns are fully
    // transparent this returns 160. An empty or fully transparent image returns 0.
    for (int x = image.getWidth(); --x >= 0;)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return x + 1;

    return 0;
}

CommonBar::~CommonBar()
{
    // updateButtonLaF is declared after updateButton, so it is destroyed first; detaching here
    // keeps the button from holding a destroyed look-and-feel.
    updateButton.setLookAndFeel (nullptr);
}

juce::Font CommonBar::UpdateButtonLaF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font follows the button height up to 16: a 15-pixel button gets 12, a 20-pixel one is
    // capped at 16.
    return juce::Font (juce::jmin (16.0f, 0.8f * (float) buttonHeight));
}

float CommonBar::scale() const
{
    // For example a stored 125 percent gives 1.25.
    return (float) model.getScalePercent() / 100.0f;
}

void CommonBar::refreshScaleText()
{
    scaleButton.setButtonText (juce::String (model.getScalePercent()) + "%");
}

juce::PopupMenu CommonBar::createScaleMenu()
{
    juce::PopupMenu menu;

    // Each item captures its own percent by value, so the choice still holds after this function
    // returns.
    for (const auto percent : scaleChoices)
    {
        menu.addItem (juce::String (percent) + "%",
                      [safe = juce::Component::SafePointer<CommonBar> (this), percent]
                      {
                          // The menu is asynchronous: the window may have closed meanwhile.
                          if (safe == nullptr)
                              return;

                          safe->model.setScalePercent (percent);
                          safe->refreshScaleText();
                      });
    }

    return menu;
}

void CommonBar::enableUpdateNotifier (juce::String text, juce::String url)
{
    updateButton.setButtonText (text);
    updateUrl = url;
    // The lambda copies url, so the click does not read updateUrl later.
    updateButton.onClick = [url] { juce::URL (url).launchInDefaultBrowser(); };
    // Relayout so the notice gets its place at once, since resized() shows it only while it has
    // text.
    resized();
}

void CommonBar::paint (juce::Graphics& g)
{
    const auto s = scale();
    g.fillAll (juce::Colours::black);

    if (! logo.isValid())
        return;

    const auto m = 3.0f * s;
    // When the bypass button is shown it sits left of the logo, so the logo starts one scaled
    // button width in.
    const auto x0 = (elements & bypassElement) != 0 ? (float) buttonSize * s : 0.0f;
    // The logo fills the bar's height less a 3-pixel margin, scaled, above and below: a 30-pixel
    // bar at 100 percent draws it 24 pixels tall, width scaled by the same factor.
    const auto f = ((float) getHeight() - 2.0f * m) / (float) logo.getHeight();
    g.drawImage (logo, { x0 + m, m, (float) logo.getWidth() * f, (float) logo.getHeight() * f },
                 juce::RectanglePlacement::stretchToFit);
}

void CommonBar::resized()
{
    const auto s = scale();
    auto r = getLocalBounds();
    const auto button = (int) ((float) buttonSize * s);
    const auto has = [this] (int bit) { return (elements & bit) != 0; };

    // Every optional control is first given empty bounds, so an element left out of elements stays
    // hidden and takes no space.
    for (auto* c : std::initializer_list<juce::Component*> { bypassButton.get(), configButton.get(), undoButton.get(),
                                                              redoButton.get(), spotHelpButton.get(), &scaleButton })
        c->setBounds ({});

    if (has (bypassElement))
        bypassButton->setBounds (r.removeFromLeft (button));

    // The logo, painted: only its inked part, so that a narrow window keeps room for the buttons.
    const auto m = 3.0f * s;
    const auto f = logo.isValid() ? ((float) getHeight() - 2.0f * m) / (float) logo.getHeight() : 0.0f;
    // The same factor paint() uses, applied to the inked width only, plus both margins, rounded up
    // so the buttons never cover the logo.
    r.removeFromLeft ((int) std::ceil (2.0f * m + (float) logoInkWidth * f));

    if (has (configElement))
        configButton->setBounds (r.removeFromRight (button));

    if (has (undoRedoElement))
    {
        undoButton->setBounds (r.removeFromLeft (button));
        redoButton->setBounds (r.removeFromLeft (button));
    }

    if (has (spotHelpElement))
        spotHelpButton->setBounds (r.removeFromRight (button));

    if (has (scaleElement))
        scaleButton.setBounds (r.removeFromRight ((int) ((double) buttonSize * 2.2 * (double) s)));

    // Whatever width is left after the buttons decides whether the notice fits; otherwise it is
    // hidden.
    if (updateButton.getButtonText().isNotEmpty() && r.getWidth() > updateNoticeWidth)
        updateButton.setBounds (r.removeFromRight ((int) ((float) updateNoticeWidth * s)).reduced (0, 2));
    else
        updateButton.setBounds ({});

    // The title takes the rest only when more than 50 pixels remain.
    titleLabel.setBounds (r.getWidth() > 50 ? r : juce::Rectangle<int>());
}
