#include "WindowScenario.h"
#include "WindowPlaces.h"

#include "CpuUsage.h"
#include "OrloComponents/Palette.h"

#include <algorithm>
#include <iostream>
#include <set>

namespace
{
using namespace window_places;

// Where the controls are, in unscaled window units (the window's fixed layout grid).
const juce::Point<float> postCell { 79.0f, 55.0f };
const juce::Point<float> groupBox { 142.0f, 55.0f };
const juce::Point<float> badge { 10.0f, 34.0f };
const juce::Point<float> latencyCorrection { 90.0f, 214.0f };
const juce::Point<float> analyzerExpand { 169.0f, 214.0f };
const juce::Point<float> matchGain { 90.0f, 284.0f };
const juce::Point<float> setPolarity { 68.0f, 326.0f };
const juce::Point<float> phaseInvert { 40.0f, 324.0f };
constexpr float groupBoxBottom = 68.0f;

juce::Point<float> modeCell (int mode)
{
    // The mode selector spans x 231 ... 848 below the display.
    return { 231.0f + 617.0f * ((float) mode + 0.5f) / 4.0f, 397.0f };
}

const char* const modeNames[] = { "spectrum", "oscilloscope", "frequency-response", "dynamics-test" };
const char* const modeTitles[] = { "Spectrum", "Oscilloscope", "Frequency Response", "Dynamics Test" };

// The displays' areas in the post window with the analyzer area open: the spectrum display
// fills it, the oscilloscope leaves the right 120 to its panel.
const juce::Rectangle<float> spectrumArea { 181.0f, 50.0f, 717.0f, 324.0f };
const juce::Rectangle<float> scopeArea { 181.0f, 50.0f, 597.0f, 324.0f };

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

int countThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

bool isSpectrumMode (int mode)
{
    return mode == 0 || mode == 2;
}

/** The colours the curves of A and B take on black: each fill at the translucent alpha of
    0.7, and B drawn over A where both are. */
struct CurveColours
{
    const juce::Colour a = juce::Colours::black.overlaidWith (pluginALightColor.withAlpha (0.7f));
    const juce::Colour b = juce::Colours::black.overlaidWith (pluginBLightColor.withAlpha (0.7f));
    const juce::Colour bOverA = a.overlaidWith (pluginBLightColor.withAlpha (0.7f));

    static bool near (juce::Colour pixel, juce::Colour expected)
    {
        constexpr int tolerance = 10;
        return std::abs (pixel.getRed() - expected.getRed()) <= tolerance
               && std::abs (pixel.getGreen() - expected.getGreen()) <= tolerance
               && std::abs (pixel.getBlue() - expected.getBlue()) <= tolerance;
    }

    /** Pixels of A alone, and of B (alone or over A). */
    std::pair<int, int> count (const juce::Image& image) const
    {
        int na = 0, nb = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                na += near (pixel, a) ? 1 : 0;
                nb += near (pixel, b) || near (pixel, bOverA) ? 1 : 0;
            }
        }

        return { na, nb };
    }
};
} // namespace

WindowScenario::WindowScenario (const juce::String& plugin, int d, const juce::FileSearchPath& lv2Folders,
                                const juce::File& folder)
    : chain (plugin, d, lv2Folders), delay (d), shots (folder)
{
    shots.createDirectory();
}

WindowScenario::~WindowScenario()
{
    closeWindows();
    chain.stop();
}

void WindowScenario::check (bool ok, const juce::String& what)
{
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    allPassed = allPassed && ok;
}

void WindowScenario::openWindows()
{
    windows[preWindow] = std::make_unique<HostWindow> (std::unique_ptr<juce::AudioProcessorEditor> (chain.pre().createEditorIfNeeded()),
                                                       juce::Point<int> (20, 20), hostLeastWidth);
    windows[postWindow] = std::make_unique<HostWindow> (std::unique_ptr<juce::AudioProcessorEditor> (chain.post().createEditorIfNeeded()),
                                                        juce::Point<int> (juce::jmax (400, hostLeastWidth + 40), 20), hostLeastWidth);

    // Open once both show their badge (never black).
    waitUntil (5.0, [this]
    {
        for (auto& w : windows)
            if (w->capture().getPixelAt ((int) (badge.x * scale[0]), (int) (badge.y * scale[0])) == juce::Colours::black)
                return false;
        return true;
    });
    pump (500);
}

void WindowScenario::closeWindows()
{
    // The framework's X embedding answers a resize of the plug-in's view with a callback it
    // posts holding a plain pointer to itself: let those run before the windows go.
    pump (500);

    for (auto& w : windows)
        w.reset();
    pump (200);
}

void WindowScenario::clickAt (Which w, juce::Point<float> unscaled, int button)
{
    XScreen::click (windows[w]->toScreen (unscaled * scale[w]), button);
    pump (400);

}

int WindowScenario::setting (Which w, const char* name)
{
    const auto settings = HostedChain::readSettings (instance (w));
    return settings != nullptr ? settings->getIntAttribute (name, -1) : -1;
}

void WindowScenario::chooseGroup (Which w, int group)
{
    clickAt (w, groupBox);
    pump (menuOpeningMs);
    // The list opens below the box, one item per group, each as high as the box's text (23).
    const auto item = juce::Point<float> (groupBox.x, groupBoxBottom + 2.0f + 23.0f * ((float) group + 0.5f));
    clickAt (w, item);
}

void WindowScenario::chooseScale (Which w, int percent)
{
    // The scale button sits left of the spot-help button at the bar's right end, 48 wide, or
    // what remains right of the logo (133) in a narrow window.
    const auto width = (float) windows[w]->getWidth() / scale[w];
    const auto left = juce::jmax (133.0f, width - 22.0f - 48.0f);
    // The menu opens below the button: "100%" ... "200%", 22 pixels each below a 2-pixel border.
    const auto index = (percent - 100) / 25;
    const auto topLeft = windows[w]->toScreen ({ left * scale[w], 24.0f * scale[w] });
    const auto menuArea = juce::Rectangle<int> (topLeft.x, topLeft.y, 40, 2 + 22 * 5);
    const auto before = XScreen::grab (menuArea);

    clickAt (w, { (left + width - 22.0f) / 2.0f, 12.0f });
    pump (menuOpeningMs);

    // An LV2 window busy drawing its display may take longer to show the menu: wait for it.
    waitUntil (3.0, [&] { return ! sameImage (XScreen::grab (menuArea), before); });
    pump (200);
    XScreen::click (topLeft + juce::Point<int> (20, 2 + 22 * index + 11));
}

void WindowScenario::zoomBoth (int percent)
{
    for (const auto w : { preWindow, postWindow })
    {
        if (! windows[w]->isVisible())
            continue;

        const auto width = juce::jmax (hostLeastWidth, (w == preWindow ? 180 : 900) * percent / 100);
        act ([this, w, percent] { chooseScale (w, percent); }, [this, w, width] { return windows[w]->getWidth() == width; },
             [this, w, percent] { return juce::String (w == preWindow ? "pre" : "post") + " window at " + juce::String (percent)
                                         + " %: " + juce::String (windows[w]->getWidth()) + " wide"; });
        scale[w] = (float) percent / 100.0f;
    }
}

bool WindowScenario::badgeShowsConnected (Which w)
{
    const auto pixel = windows[w]->capture().getPixelAt ((int) (badge.x * scale[w]), (int) (badge.y * scale[w]));
    const auto green = juce::Colours::green.brighter (0.2f);
    return std::abs (pixel.getRed() - green.getRed()) < 12 && std::abs (pixel.getGreen() - green.getGreen()) < 12
           && std::abs (pixel.getBlue() - green.getBlue()) < 12;
}

bool WindowScenario::waitUntil (double seconds, const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        pump (100);
    }

    return true;
}

void WindowScenario::shoot (Which w, const juce::String& name)
{
    keep (windows[w]->capture(), name);
}

void WindowScenario::keep (const juce::Image& image, const juce::String& name)
{
    const auto file = shots.getChildFile (name + ".png");
    XScreen::save (image, file);
    std::cout << "shot  " << file.getFullPathName() << std::endl;
}

void WindowScenario::expect (double seconds, const std::function<bool()>& condition, const std::function<juce::String()>& what)
{
    const auto ok = waitUntil (seconds, condition);
    check (ok, what());
}

void WindowScenario::act (const std::function<void()>& action, const std::function<bool()>& effect,
                          const std::function<juce::String()>& what)
{
    // The framework's hosts now and then lose a pointer event of an embedded window, more
    // often while a large software-rendered display is on screen and the machine is busy; a
    // user clicks again, so do we, and say so.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (attempt > 0)
            std::cout << "again " << what() << std::endl;

        action();

        if (waitUntil (3.0, effect))
        {
            check (true, what());
            return;
        }
    }

    check (false, what());
}

std::vector<XScreen::NestedWindow> WindowScenario::displayWindows (bool spectrum)
{
    const auto s = scale[postWindow];
    const auto expected = (spectrum ? spectrumArea : scopeArea).transformedBy (juce::AffineTransform::scale (s))
                          + windows[postWindow]->getScreenPosition().toFloat();
    std::vector<XScreen::NestedWindow> found;

    // Rounding of the window's layout at its scale: within a few pixels.
    for (const auto& w : XScreen::nestedWindows (*windows[postWindow]))
        if (w.bounds.toFloat().getTopLeft().getDistanceFrom (expected.getTopLeft()) < 4.0f
            && std::abs ((float) w.bounds.getWidth() - expected.getWidth()) < 4.0f
            && std::abs ((float) w.bounds.getHeight() - expected.getHeight()) < 4.0f)
            found.push_back (w);

    return found;
}

void WindowScenario::checkDisplayRendering (int mode, const juce::String& shotName)
{
    const auto spectrum = isSpectrumMode (mode);
    const auto name = juce::String (spectrum ? "spectrum display" : "oscilloscope");
    expect (5.0, [this, spectrum] { return displayWindows (spectrum).size() == 1 && displayWindows (! spectrum).empty(); },
            [name] { return "only the " + name + " renders, into an OpenGL window of its own"; });

    // The level views of A and B; the frequency response and the dynamics test draw other marks.
    if (mode != 0 && mode != 1)
        return;

    const CurveColours colours;
    std::pair<int, int> counted;
    juce::Image frame, previous;
    bool live = false;
    const auto minimum = (int) (200.0f * scale[postWindow] * scale[postWindow]);
    expect (5.0, [&]
    {
        const auto found = displayWindows (spectrum);
        previous = frame;
        frame = found.size() == 1 ? XScreen::grab (found[0]) : juce::Image();
        counted = frame.isValid() ? colours.count (frame) : std::pair<int, int>();
        // A window that has not drawn yet still shows what the screen held there before, and
        // that never changes; noise changes every rendered frame.
        live = live || (frame.isValid() && previous.isValid() && ! sameImage (frame, previous));
        return live && counted.first >= minimum && counted.second >= minimum;
    },
    [&] { return "the " + name + "'s OpenGL frames change (" + juce::String (live ? "yes" : "no") + ") and show A in "
                 + juce::String (counted.first) + " and B in " + juce::String (counted.second) + " pixels"; });

    if (frame.isValid())
        keep (frame, shotName);
}

void WindowScenario::pair()
{
    // Each step waits for its effect: an LV2 window runs on the host's idle calls and reacts later.
    act ([this] { clickAt (postWindow, postCell); }, [this] { return setting (postWindow, "isPre") == 0; },
         [] { return "second window switched to \"Post\""; });

    const auto group = 2; // "Gr#3"
    for (const auto w : { preWindow, postWindow })
    {
        act ([this, w] { chooseGroup (w, group); }, [this, w] { return setting (w, "group") == group; },
                [this, w] { return juce::String (w == preWindow ? "pre" : "post") + " window on Gr#"
                                   + juce::String (setting (w, "group") + 1) + " (Gr#3 chosen)"; });
    }

    expect (3.0, [this] { return badgeShowsConnected (preWindow) && badgeShowsConnected (postWindow); },
            [] { return "both badges show \"Connected\""; });
}

void WindowScenario::openAnalyzerArea()
{
    act ([this] { clickAt (postWindow, analyzerExpand); }, [this] { return windows[postWindow]->getWidth() == 900; },
         [] { return "analyzer area opened: post window 900 wide"; });
}

namespace juce
{
// The framework's own loop step: dispatches what is pending, or sleeps in poll() until an event.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Runs the message loop for a while as a host's event loop does: asleep until an event comes.
    runDispatchLoopUntil() instead looks for messages every millisecond, which alone costs a
    few percent of a core and would count as the plug-in's. */
void idleLikeAHost (int milliseconds)
{
    // Events come at least this often (the windows' timers more often), so the loop ends in time.
    struct Wake : juce::Timer
    {
        void timerCallback() override {}
    } wake;
    wake.startTimer (500);

    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}
} // namespace

bool WindowScenario::measureCpu (double seconds, int rounds)
{
    chain.start();
    openWindows();
    pair();

    if (! allPassed)
        return false;

    // One line a round, then a "row" line with the median and the window sizes measured, which
    // scripts/display-cpu.sh reads.
    const auto measure = [this, seconds, rounds] (const juce::String& what)
    {
        pump (1000); // contexts attached, workers past their first pass
        std::vector<double> shares;
        for (int round = 0; round < juce::jmax (1, rounds); ++round)
        {
            const CpuUsage usage;
            idleLikeAHost ((int) (seconds * 1000.0));
            const auto figures = usage.since();
            shares.push_back (100.0 * figures.process / juce::jmax (1.0e-9, figures.seconds));
            std::cout << "cpu   " << what << ": " << CpuUsage::describe (figures) << std::endl;
        }
        std::sort (shares.begin(), shares.end());
        const auto median = shares.size() % 2 == 1 ? shares[shares.size() / 2]
                                                   : (shares[shares.size() / 2 - 1] + shares[shares.size() / 2]) / 2.0;
        juce::StringArray sizes;
        for (const auto& w : windows)
            if (w->isVisible())
                sizes.add (juce::String (w->getWidth()) + "x" + juce::String (w->getHeight()));
        std::cout << "row   " << what << " | " << sizes.joinIntoString (" + ") << " | " << juce::String (median, 1) << std::endl;
    };

    const auto chooseMode = [this] (int mode)
    {
        act ([this, mode] { clickAt (postWindow, modeCell (mode)); },
             [this, mode] { return setting (postWindow, "analysisMode") == mode; },
             [mode] { return juce::String ("mode ") + modeNames[mode]; });
    };

    // As a user has them while mixing: both windows open, the pre one at its narrow size.
    measure ("Tavlin, both windows, analyzer area closed, 100 %");
    openAnalyzerArea();
    chooseMode (0);
    measure ("Tavlin, both windows, Spectrum, 100 %");

    // Beside a peer's one window: the post window alone, the pre window hidden (unmapped, as a
    // host hides a plug-in's window), the pre instance running on. Deleting the pre window's
    // editor instead leaves the post window's X events unhandled in this host (the plug-in's
    // copy of the framework stops watching its X connection when one of its two views goes).
    windows[preWindow]->setVisible (false);
    pump (200);
    clickAt (postWindow, analyzerExpand);
    expect (3.0, [this] { return windows[postWindow]->getWidth() == 180; }, [] { return "analyzer area closed: post window 180 wide"; });
    measure ("Tavlin post, analyzer area closed, 100 %");
    openAnalyzerArea();

    for (const auto percent : { 100, 200 })
    {
        if (percent != 100)
            zoomBoth (percent);

        for (int mode = 0; mode < 4; ++mode)
        {
            chooseMode (mode);
            measure ("Tavlin post, " + juce::String (modeTitles[mode]) + ", " + juce::String (percent) + " %");
        }
    }

    return allPassed;
}

void WindowScenario::minimisedWindowSteps()
{
    // The post window shows the Dynamics Test: the oscilloscope's worker and its painter run
    // (their names are too long for Linux to keep, so they are counted).
    pump (500);
    const auto running = countThreads();
    XScreen::setMinimised (*windows[postWindow], true);
    expect (3.0, [this, running] { return countThreads() <= running - 2 && displayWindows (false).empty(); },
            [running] { return "post window minimised: its OpenGL window and at least two threads (the display's worker and painter) gone, "
                               + juce::String (running - countThreads()) + " gone"; });
    XScreen::setMinimised (*windows[postWindow], false);
    expect (3.0, [this, running] { return countThreads() >= running && displayWindows (false).size() == 1; },
            [] { return "post window restored: its OpenGL window and threads back"; });
}

bool WindowScenario::run()
{
    chain.start();
    openWindows();
    pair();

    if (hostLeastWidth > 0)
        widerHostWindowSteps();

    const auto pressed = juce::Time::getMillisecondCounterHiRes();
    clickAt (postWindow, latencyCorrection);
    expect (6.0, [this] { return setting (postWindow, "usedLatency") == delay; },
            [this, pressed] { return "post window shows \"L = " + juce::String (delay) + "\" after "
                                     + juce::String ((juce::Time::getMillisecondCounterHiRes() - pressed) / 1000.0, 1) + " s"; });
    pump (300); // the next timer tick writes the label
    shoot (postWindow, "post-after-correction");

    clickAt (postWindow, outputSwitch, 3);
    pump (menuOpeningMs);
    // The menu opens at the pointer: "Select", "Diff ", "Mix ", 22 pixels each below a 2-pixel border.
    XScreen::click (windows[postWindow]->toScreen (outputSwitch * scale[postWindow]) + juce::Point<int> (40, 2 + 22 + 11));
    expect (3.0, [this] { return setting (postWindow, "outMixMode") == 3; }, [] { return "output switch set to the difference"; });
    pump (1500);
    check (chain.outputLevelDb() < -100.0f && chain.inputLevelDb() > -30.0f,
           "difference output silent: " + juce::String (chain.outputLevelDb(), 1) + " dB with input at "
               + juce::String (chain.inputLevelDb(), 1) + " dB");
    check (badgeShowsConnected (preWindow) && badgeShowsConnected (postWindow), "both badges still \"Connected\"");

    invertingChainSteps();
    channelDelaySteps();
    trimmedChainSteps();

    if (withFarDelay)
        farDelaySteps();

    generatorSineReachesB();

    if (withAnalyzer)
        analyzerSteps();

    return allPassed;
}

void WindowScenario::invertingChainSteps()
{
    chain.setBalance ("phaseL", 1.0f);
    chain.setBalance ("phaseR", 1.0f);
    pump (1000);
    check (chain.outputLevelDb() > chain.inputLevelDb(),
           "inverting chain: the difference is louder than the input (" + juce::String (chain.outputLevelDb(), 1) + " dB)");

    clickAt (postWindow, latencyCorrection);
    pump (6000); // the 4-second burst and the estimate
    shoot (postWindow, "post-inverting-chain");
    act ([this] { clickAt (postWindow, setPolarity); }, [this] { return chain.outputLevelDb() < -100.0f; },
         [this] { return "the one-click polarity fix nulls the inverting chain's difference: " + juce::String (chain.outputLevelDb(), 1) + " dB"; });
    shoot (postWindow, "post-inverting-chain-set");

    chain.setBalance ("phaseL", 0.0f);
    chain.setBalance ("phaseR", 0.0f);
    act ([this] { clickAt (postWindow, phaseInvert); }, [this] { return chain.outputLevelDb() < -100.0f; },
         [this] { return "chain and phase invert put back: difference " + juce::String (chain.outputLevelDb(), 1) + " dB"; });
}

double WindowScenario::gainSetting (const char* name)
{
    const auto settings = HostedChain::readSettings (instance (postWindow));
    return settings != nullptr ? settings->getDoubleAttribute (name, 0.0) : 0.0;
}

void WindowScenario::channelDelaySteps()
{
    const auto spread = [this] { return setting (postWindow, "usedLatencyRight") - setting (postWindow, "usedLatency"); };

    chain.setBalance ("delayRight", 300.0f);
    clickAt (postWindow, latencyCorrection);
    expect (8.0, [&spread] { return spread() == 300; }, [this, &spread]
    {
        return "right channel 300 samples later: L = " + juce::String (setting (postWindow, "usedLatency")) + ", R = "
               + juce::String (setting (postWindow, "usedLatencyRight")) + " (R - L = " + juce::String (spread()) + ")";
    });
    expect (3.0, [this] { return chain.outputLevelDb() < -100.0f; },
            [this] { return "both channels aligned: difference " + juce::String (chain.outputLevelDb(), 1) + " dB"; });
    pump (800); // a null-depth span after the correction, and the timer tick that writes it
    shoot (postWindow, "post-right-channel-later");

    chain.setBalance ("delayRight", 0.0f);
    clickAt (postWindow, latencyCorrection);
    expect (8.0, [&spread] { return spread() == 0; },
            [&spread] { return "right channel put back: R - L = " + juce::String (spread()); });
}

void WindowScenario::trimmedChainSteps()
{
    // The gain the match leaves on the processed path over the bypassed one, in dB.
    const auto matchedDb = [this]
    {
        return juce::Decibels::gainToDecibels (std::abs (gainSetting ("passGain")) / juce::jmax (1.0e-9, gainSetting ("bypassGain")));
    };

    chain.setBalance ("trim", -20.0f);
    pump (500);
    clickAt (postWindow, matchGain);
    expect (8.0, [&matchedDb] { return matchedDb() > 9.9; },
            [&matchedDb] { return "a 20 dB cut matched up to the limit: " + juce::String (matchedDb(), 2) + " dB"; });
    pump (500); // the next timer tick writes the read-out
    shoot (postWindow, "post-gain-match-limit");

    chain.setBalance ("trim", 0.0f);
    pump (500);
    clickAt (postWindow, matchGain);
    expect (8.0, [&matchedDb] { return std::abs (matchedDb()) < 0.1; },
            [&matchedDb] { return "trim put back: matched to " + juce::String (matchedDb(), 2) + " dB"; });
}

void WindowScenario::farDelaySteps()
{
    // 480000 samples beyond nodelay's: the output follows the input only past 10 s.
    chain.setFarDelay (480000);
    clickAt (postWindow, latencyCorrection);
    pump (16000); // the long measurement gives up after 13.5 s
    check (setting (postWindow, "usedLatency") == delay, "beyond the measurable range \"L =\" keeps "
                                                            + juce::String (setting (postWindow, "usedLatency")));
    shoot (postWindow, "post-beyond-range");

    chain.setFarDelay (0);
    expect (3.0, [this] { return chain.outputLevelDb() < -100.0f; },
            [this] { return "far delay taken out: difference " + juce::String (chain.outputLevelDb(), 1) + " dB"; });
}

void WindowScenario::widerHostWindowSteps()
{
    // With the analyzer area closed both windows ask for 180 units; the rest of what the host
    // gives must be one plain colour (no half-drawn analyzer area).
    for (const auto w : { preWindow, postWindow })
    {
        const auto name = juce::String (w == preWindow ? "pre" : "post");
        const auto asked = (int) (180.0f * scale[w]);
        const auto image = windows[w]->capture();
        std::set<juce::uint32> colours;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = asked; x < image.getWidth(); ++x)
                colours.insert (image.getPixelAt (x, y).getARGB());

        check (image.getWidth() >= hostLeastWidth && colours.size() == 1,
               name + " window given " + juce::String (image.getWidth()) + " pixels: the " + juce::String (image.getWidth() - asked)
                   + " beyond its own are plain (" + juce::String ((int) colours.size()) + " colours)");
        shoot (w, name + "-in-wider-host-window");
    }
}

void WindowScenario::analyzerSteps()
{
    std::set<unsigned long> nestedBefore;
    for (const auto& w : XScreen::nestedWindows (*windows[postWindow]))
        nestedBefore.insert (w.id);

    openAnalyzerArea();

    // From here on the processed signal is 6 dB louder than the bypassed one, so that the
    // displays draw A apart from B.
    chain.setProcessedGain (2.0f);

    for (const auto percent : { 100, 200 })
    {
        if (percent != 100)
            zoomBoth (percent);

        pump (300);
        shoot (preWindow, "pre-" + juce::String (percent));

        for (int mode = 0; mode < 4; ++mode)
        {
            act ([this, mode] { clickAt (postWindow, modeCell (mode)); },
                 [this, mode] { return setting (postWindow, "analysisMode") == mode; },
                    [mode] { return juce::String ("mode ") + modeNames[mode]; });
            checkDisplayRendering (mode, "gl-" + juce::String (modeNames[mode]) + "-" + juce::String (percent));
            pump (300);
            shoot (postWindow, "post-" + juce::String (modeNames[mode]) + "-" + juce::String (percent));
            shootAnalyzerPanels (mode, percent);
        }

        shootGeneratorPanel (percent);
    }

    minimisedWindowSteps();

    // A closed analyzer area leaves no display rendering.
    act ([this] { clickAt (postWindow, analyzerExpand); }, [this] { return windows[postWindow]->getWidth() == 360; },
         [] { return "analyzer area closed: post window 360 wide"; });
    juce::StringArray others;
    expect (5.0, [this, &others, &nestedBefore]
    {
        // The window holds the same X windows as before the displays were ever shown.
        others.clear();
        for (const auto& w : XScreen::nestedWindows (*windows[postWindow]))
            if (nestedBefore.count (w.id) == 0)
                others.add (w.bounds.toString());
        return others.isEmpty();
    },
    [&others] { return "no OpenGL window left" + (others.isEmpty() ? juce::String() : ": " + others.joinIntoString (", ")); });

}
