/*
 * Runs the Standalone program as a child process with HOME pointed at a fresh folder, clicks and
 * types into it through XScreen and xdotool, and reads its state back from the report file it
 * rewrites. read() parses that file into a Report, and waitUntil() polls read() while pumping the
 * message loop, so every step waits for the program to react. control() and windowBounds() find
 * screen positions from the report; inPost() finds them from the post window's fixed layout and
 * the current `scale`. run() adds plug-ins, compares the results with tavlin-chain and checks a
 * quit-and-restart round trip. check() prints each result and folds it into allPassed.
 */
#include "StandaloneScenario.h"

#include "WindowPlaces.h"
#include "XScreen.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
// Window titles are matched as prefixes (startsWith), so the trailing space keeps this from
// matching titles that only begin with the word.
const juce::String mainTitle = "Tavlin ";
const juce::String noDelayLine = "No Delay Line";
const juce::String equalizer = "x42-eq - Parametric Equalizer Stereo";
// The chain tool loads the equalizer by this URI, while the Standalone adds it by the display name
// above.
const juce::String equalizerUri = "http://gareus.org/oss/lv2/fil4#stereo";

// In the post window's unscaled units: as the plug-in window test clicks them.
const juce::Point<float> latencyCorrection { 90.0f, 214.0f };
const juce::Point<float> analyzerExpand { 169.0f, 214.0f };
// The centre of the third of four equal cells across the 617-wide mode selector that starts at x
// 231: 231 + 617 * 2.5 / 4 = 616.6.
const juce::Point<float> frequencyResponseMode { 231.0f + 617.0f * 2.5f / 4.0f, 397.0f };
const juce::Point<float> outputSwitch = window_places::outputSwitch;
// Its menu opens at the pointer: "Select", "Diff ", "Mix ", 22 pixels each below a 2-pixel border.
const juce::Point<int> differenceItem { 40, 2 + 22 + 11 };

// Throws when the command cannot start, runs past 10 s or exits non-zero, so callers need no
// result to check.
void runTool (const juce::StringArray& command)
{
    juce::ChildProcess p;
    if (! p.start (command) || ! p.waitForProcessToFinish (10000) || p.getExitCode() != 0)
        throw std::runtime_error (("failed: " + command.joinIntoString (" ")).toStdString());
}

void pump (int ms)
{
    window_places::pump (ms);
}
} // namespace

// A key the report has not written yet gives an empty string, so tests such as == "1" just fail
// until it appears.
juce::String StandaloneScenario::Report::value (const juce::String& key) const
{
    const auto found = values.find (key);
    return found != values.end() ? found->second : juce::String();
}

StandaloneScenario::StandaloneScenario (const juce::File& programToRun, const juce::File& tool, const juce::File& shotsFolder,
                                        const juce::String& fixtures)
    : program (programToRun), chainTool (tool), shots (shotsFolder), lv2Fixtures (fixtures)
{
    // The home folder is wiped on every construction, so the program starts without an earlier
    // configuration or last setup.
    shots.createDirectory();
    home = shots.getChildFile ("home");
    home.deleteRecursively();
    home.createDirectory();
    reportFile = shots.getChildFile ("report.txt");
    noise = shots.getChildFile ("noise.wav");

    // Ten seconds of stereo noise at -12 dBFS peak, looped as the input.
    juce::AudioBuffer<float> audio (2, 480000);
    // A fixed seed gives the same noise on every run, and chainToolNullDepth() reads this same
    // file.
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
    // JUCE's FileOutputStream writes at the end of an existing file, so the old file goes first or
    // the new WAV would be appended to it.
    noise.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (noise), 48000.0, 2, 24, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        throw std::runtime_error ("cannot write the noise file");
}

// A scenario that threw part way leaves no running program behind.
StandaloneScenario::~StandaloneScenario()
{
    if (app.isRunning())
        app.kill();
}

void StandaloneScenario::start (const juce::StringArray& extraArguments)
{
    // Deleted before each start, so waitUntil() cannot see the previous process's report.
    reportFile.deleteFile();
    juce::StringArray command { "env", "HOME=" + home.getFullPathName(), program.getFullPathName(), "--own-clock",
                                "--report", reportFile.getFullPathName() };
    command.addArray (extraArguments);
    if (lv2Fixtures.isNotEmpty())
        command.addArray ({ "--lv2-path", lv2Fixtures });
    if (! app.start (command, 0))
        throw std::runtime_error ("cannot start " + program.getFullPathName().toStdString());

    // The first start scans the installed plug-ins.
    const auto up = waitUntil (120.0, [] (const Report& r) { return r.value ("paired") == "1" && ! r.windows.empty(); });
    check (up, "the Standalone shows its window and the pair is connected");
    if (! up)
        throw std::runtime_error ("the Standalone did not come up");
    pump (1000);
}

void StandaloneScenario::quit()
{
    // Ctrl+Q as there is no window manager's close button; the last setup is written on the way out.
    XScreen::click (control ("field", mainTitle, "Search plug-ins"), 1, true);
    pump (200);
    runTool ({ "xdotool", "key", "ctrl+q" });
    check (app.waitForProcessToFinish (20000), "the Standalone quits when its window is closed");
}

// Tab-separated "button", "field" or "label" lines carry kind, window, name, x, y and an optional
// text. "window" lines carry title, x, y, width and height. Any other line with a space is "key
// value", split at the first space, so "chain No Delay Line" becomes values["chain"] = "No Delay
// Line". A missing file loads as an empty string and gives an empty Report.
StandaloneScenario::Report StandaloneScenario::read() const
{
    Report report;
    for (const auto& line : juce::StringArray::fromLines (reportFile.loadFileAsString()))
    {
        const auto tabs = juce::StringArray::fromTokens (line, "\t", {});
        if (tabs.size() >= 5 && (tabs[0] == "button" || tabs[0] == "field" || tabs[0] == "label"))
        {
            // Keys follow the "kind|window|name" form that control() splits again on "|".
            report.controls[tabs[0] + "|" + tabs[1] + "|" + tabs[2]] = { tabs[3].getIntValue(), tabs[4].getIntValue() };
            if (tabs.size() >= 6)
                report.fieldTexts[tabs[1] + "|" + tabs[2]] = tabs[5];
        }
        else if (tabs.size() == 6 && tabs[0] == "window")
            report.windows[tabs[1]] = { tabs[2].getIntValue(), tabs[3].getIntValue(), tabs[4].getIntValue(), tabs[5].getIntValue() };
        else if (line.containsChar (' '))
            report.values[line.upToFirstOccurrenceOf (" ", false, false)] = line.fromFirstOccurrenceOf (" ", false, false);
    }
    return report;
}

bool StandaloneScenario::waitUntil (double seconds, const std::function<bool (const Report&)>& condition)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (condition (read()))
            return true;
        pump (100);
    }
    // One last test after the deadline, so a condition met during the final pump still counts.
    return condition (read());
}

void StandaloneScenario::check (bool ok, const juce::String& what)
{
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    allPassed = allPassed && ok;
}

juce::Rectangle<int> StandaloneScenario::windowBounds (const juce::String& titleStart)
{
    // The windows map is ordered by title, so the first title in sort order with the prefix wins.
    for (const auto& [title, bounds] : read().windows)
        if (title.startsWith (titleStart))
            return bounds;
    throw std::runtime_error (("no window " + titleStart).toStdString());
}

// The kind must match exactly, the window title by prefix and the name by case-insensitive
// substring. Within 5 s the first match in key order is taken. `found` stays at the origin unless
// a match was seen, and the origin is taken as none.
juce::Point<int> StandaloneScenario::control (const juce::String& kind, const juce::String& window, const juce::String& name)
{
    juce::Point<int> found;
    waitUntil (5.0, [&] (const Report& r) {
        for (const auto& [key, at] : r.controls)
        {
            const auto parts = juce::StringArray::fromTokens (key, "|", {});
            if (parts[0] == kind && parts[1].startsWith (window) && parts[2].containsIgnoreCase (name))
            {
                found = at;
                return true;
            }
        }
        return false;
    });
    if (found.isOrigin())
        throw std::runtime_error (("no " + kind + " \"" + name + "\" in window " + window).toStdString());
    return found;
}

void StandaloneScenario::typeInto (const juce::String& window, const juce::String& field, const juce::String& text)
{
    XScreen::click (control ("field", window, field), 1, true);
    pump (200);
    // Ctrl+A selects the field's old text, so the typed text replaces it rather than being added
    // to it.
    runTool ({ "xdotool", "key", "ctrl+a" });
    XScreen::type (text, "Return");
    pump (500);
}

void StandaloneScenario::addPlugin (const juce::String& name)
{
    typeInto (mainTitle, "Search plug-ins", name);
    // Passes only when the report's "chain" value equals the typed name exactly.
    check (waitUntil (10.0, [&] (const Report& r) { return r.value ("chain") == name; }),
           "\"" + name + "\" typed in the search field is added to the chain");
}

juce::Point<int> StandaloneScenario::inPost (juce::Point<float> unscaled)
{
    // The unscaled offset is multiplied by the scale last chosen. At 200 % the latency button (90,
    // 214) lies at (180, 428) from the window's corner.
    return windowBounds (mainTitle).getPosition() + (unscaled * scale).roundToInt();
}

void StandaloneScenario::pressLatencyCorrection (int expected)
{
    XScreen::click (inPost (latencyCorrection));
    check (waitUntil (12.0, [&] (const Report& r) { return r.value ("usedLatency") == juce::String (expected); }),
           "\"Latency Correction\": the post window shows \"L = " + juce::String (expected) + "\"");
    pump (500);
}

void StandaloneScenario::chooseScale (int percent)
{
    // As in the plug-in window: the scale button left of the spot-help button at the bar's
    // right end; its menu lists 100 % to 200 % in steps of 25, 22 pixels each.
    const auto main = windowBounds (mainTitle);
    // The post window's width in its own units, taken as the main window's width less 380. A
    // 1280-wide main window at 100 % gives 900, so left = max(133, 900 - 70) = 830 and the
    // button's centre x is (830 + 878) / 2 = 854.
    const auto width = (float) (main.getWidth() - 380) / scale;
    const auto left = juce::jmax (133.0f, width - 22.0f - 48.0f);
    XScreen::click (inPost ({ (left + width - 22.0f) / 2.0f, 12.0f }));
    pump (1000);
    // Items are 22 pixels high below a 2-pixel border, so 200 % is index 4 and lies 2 + 88 + 11 =
    // 101 pixels below the menu's top.
    XScreen::click (inPost ({ left, 24.0f }) + juce::Point<int> (20, 2 + 22 * ((percent - 100) / 25) + 11));
    // Updated after the click, so later inPost() calls use the new scale.
    scale = (float) percent / 100.0f;
    pump (1500);
}

void StandaloneScenario::shootMain (const juce::String& name)
{
    pump (500);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // Clipped to the primary display, so a window reaching past the screen edge still gives a
    // valid grab.
    XScreen::save (XScreen::grab (windowBounds (mainTitle).getIntersection (screen)), shots.getChildFile (name + ".png"));
    std::cout << "shot  " << name << ".png" << std::endl;
}

void StandaloneScenario::refused (const juce::String& name, const juce::String& message)
{
    const auto chainBefore = read().value ("chain");
    typeInto (mainTitle, "Search plug-ins", name);
    // Passes only when the message appears within 5 s, the chain value is unchanged and the
    // program is still running.
    check (waitUntil (5.0, [&] (const Report& r) { return r.value ("message").contains (message); })
               && read().value ("chain") == chainBefore && app.isRunning(),
           "\"" + name + "\" refused: \"" + read().value ("message") + "\", the chain as it was");
}

double StandaloneScenario::responseAt1k (const Report& r) const
{
    const auto words = juce::StringArray::fromTokens (r.value ("response1kHz"), " ", {});
    // The third word of "response1kHz" is the value. -1000 means "not shown", and callers test for
    // it with > -999.
    return words.size() >= 3 ? words[2].getDoubleValue() : -1000.0;
}

double StandaloneScenario::shownNullDepth (const Report& r)
{
    // "null -12.3 dB" (or "null exact") in the post window's read-out.
    for (const auto& [key, text] : r.fieldTexts)
        if (key.endsWith ("|null depth") && text.startsWith ("null ") && text.endsWith (" dB"))
            return text.fromFirstOccurrenceOf (" ", false, false).getDoubleValue();
    return -1000.0;
}

double StandaloneScenario::chainToolNullDepth()
{
    juce::ChildProcess p;
    const juce::StringArray command { chainTool.getFullPathName(), "--plugin", equalizerUri, "--set", "sec1=1", "--set", "freq1=1000",
                                      "--set", "gain1=12", "--input", noise.getFullPathName(), "--json" };
    // 1000 on any failure: far enough from every shown depth that the 0.5 dB comparison fails.
    if (! p.start (command, juce::ChildProcess::wantStdOut))
        return 1000.0;
    const auto json = juce::JSON::parse (p.readAllProcessOutput());
    return json.hasProperty ("nullDepthDb") ? (double) json["nullDepthDb"] : 1000.0;
}

double StandaloneScenario::chainToolResponseAt1k()
{
    const auto csv = shots.getChildFile ("x42-eq-response.csv");
    runTool ({ chainTool.getFullPathName(), "--plugin", equalizerUri, "--set", "sec1=1", "--set", "freq1=1000", "--set", "gain1=12",
               "--analysis", "response", "--csv", csv.getFullPathName() });
    double best = 1.0e9, gain = -1000.0;
    for (const auto& line : juce::StringArray::fromLines (csv.loadFileAsString()))
    {
        const auto cells = juce::StringArray::fromTokens (line, ",", {});
        // The row whose first cell is nearest 1000 Hz wins. containsOnly() drops the header and
        // any cell that is not a plain number, and the fourth cell is the gain. Between rows at
        // 990 and 1003 Hz, 1003 is taken.
        if (cells.size() >= 4 && std::abs (cells[0].getDoubleValue() - 1000.0) < best && cells[0].containsOnly ("0123456789."))
        {
            best = std::abs (cells[0].getDoubleValue() - 1000.0);
            gain = cells[3].getDoubleValue();
        }
    }
    return gain;
}

bool StandaloneScenario::run()
{
    start ({ "--input", noise.getFullPathName() });
    // The analyzer area first: plug-in windows open beside the main window as wide as it gets.
    XScreen::click (inPost (analyzerExpand));
    pump (1500);
    shootMain ("standalone-started");

    // A delay: added by name, its delay typed in, measured and aligned.
    addPlugin (noDelayLine);
    XScreen::click (control ("button", mainTitle, "Parameters"));
    const auto editorShown = waitUntil (5.0, [] (const Report& r) {
        for (const auto& [title, bounds] : r.windows)
            if (title.startsWith (noDelayLine))
                return true;
        return false;
    });
    check (editorShown, "\"Parameters\" opens the plug-in's parameter editor");
    // The filter narrows the editor to the delay parameters before the value is typed.
    typeInto (noDelayLine, "Filter parameters", "delay");
    typeInto (noDelayLine, "Delay Time", "1000");
    check (waitUntil (3.0, [] (const Report& r) {
               for (const auto& [key, text] : r.fieldTexts)
                   if (key.startsWith (noDelayLine) && key.containsIgnoreCase ("Delay Time"))
                       return text.startsWith ("1000");
               return false;
           }),
           "the delay typed in the parameter editor is in use");
    XScreen::save (XScreen::grab (windowBounds (noDelayLine)), shots.getChildFile ("standalone-parameters.png"));
    XScreen::click (control ("button", mainTitle, "Parameters"));
    // Only the main window left in the report means the editor closed.
    check (waitUntil (3.0, [] (const Report& r) { return r.windows.size() == 1; }), "\"Parameters\" again closes the window");

    // The refusals run only with the fixture bundles, which hold the plug-ins named here.
    if (lv2Fixtures.isNotEmpty())
    {
        refused ("Has no audio input", "cannot use urn:tavlin-test:source");
        refused ("Binary is not a plug-in", "urn:tavlin-test:broken");
    }

    // Expects the 1000 samples typed into the delay above.
    pressLatencyCorrection (1000);
    shootMain ("standalone-latency-100");

    // The menu opens below or above the pointer, whichever the framework finds room for: its
    // top is the first row around the pointer that changed across most of the menu's width
    // (the level rings beside it change all the time, over a narrower span).
    const auto around = juce::Rectangle<int> (inPost (outputSwitch).x - 10, inPost (outputSwitch).y - 120, 100, 240);
    const auto before = XScreen::grab (around);
    XScreen::click (inPost (outputSwitch), 3);
    pump (window_places::menuOpeningMs);
    const auto after = XScreen::grab (around);
    // With no row changed across at least 70 of the 100 columns, menuTop stays -1 and jmax() falls
    // back to the grabbed area's top.
    auto menuTop = -1;
    for (int y = 0; y < around.getHeight() && menuTop < 0; ++y)
    {
        int changed = 0;
        for (int x = 0; x < around.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
        if (changed >= 70)
            menuTop = y;
    }
    // If the menu top is found 118 rows down, the click lands 118 + 35 rows below the area's top,
    // at the middle of the second item.
    XScreen::click ({ inPost (outputSwitch).x + 30, around.getY() + juce::jmax (0, menuTop) + differenceItem.y });
    const auto difference = waitUntil (3.0, [] (const Report& r) { return r.value ("outMixMode") == "3"; });
    check (difference, "output switch set to the difference");
    pump (1500);
    const auto levels = read();
    // The peak must fall below -100 dB while the input stays above -30 dB, so silence from a
    // missing input does not pass.
    check (difference && levels.value ("outputPeakDb").getDoubleValue() < -100.0 && levels.value ("inputPeakDb").getDoubleValue() > -30.0,
           "difference silent: output peak " + levels.value ("outputPeakDb") + " dB with the input at " + levels.value ("inputPeakDb") + " dB");

    // An equalizer in its place: the response display agrees with the chain tool.
    XScreen::click (control ("button", mainTitle, "Remove"));
    check (waitUntil (3.0, [] (const Report& r) { return r.value ("chain").isEmpty(); }), "\"Remove\" empties the chain");
    addPlugin (equalizer);
    XScreen::click (control ("button", mainTitle, "Parameters"));
    pump (1000);
    typeInto ("x42-eq", "Filter parameters", " 1");
    typeInto ("x42-eq", "Section 1", "1");
    typeInto ("x42-eq", "Frequency 1", "1000");
    typeInto ("x42-eq", "Gain 1", "12");
    XScreen::save (XScreen::grab (windowBounds ("x42-eq")), shots.getChildFile ("standalone-eq-parameters.png"));
    XScreen::click (control ("button", mainTitle, "Parameters"));
    pump (500);
    // The equalizer is expected to report no latency, so the correction gives "L = 0".
    pressLatencyCorrection (0);

    // The window's null depth against tavlin-chain's for the same chain and signal.
    check (waitUntil (3.0, [] (const Report& r) { return shownNullDepth (r) > -999.0; }), "the null depth is shown");
    pump (1000); // a span after the correction settled
    const auto shownNull = shownNullDepth (read());
    const auto toolNull = chainToolNullDepth();
    // Both null depths come from the same noise file, so a 0.5 dB tolerance is kept.
    check (std::abs (shownNull - toolNull) <= 0.5, "null depth of the equalizer: window " + juce::String (shownNull, 1)
                                                        + " dB, tavlin-chain " + juce::String (toolNull, 2) + " dB");

    XScreen::click (inPost (frequencyResponseMode));
    check (waitUntil (5.0, [this] (const Report& r) { return r.value ("analysisMode") == "2" && responseAt1k (r) > -999.0; }),
           "the Frequency Response display is shown");
    // Six seconds lets the response display settle before it is read and compared within 0.1 dB.
    pump (6000);
    const auto shown = responseAt1k (read());
    const auto tool = chainToolResponseAt1k();
    check (std::abs (shown - tool) <= 0.1, "Frequency Response at 1 kHz: window " + juce::String (shown, 3) + " dB, tavlin-chain "
                                                + juce::String (tool, 3) + " dB");
    shootMain ("standalone-response-100");
    chooseScale (200);
    shootMain ("standalone-response-200");
    // Back to 100 %, so inPost() and the next start agree on the scale.
    chooseScale (100);

    // The setup it leaves reopens: the same chain, settings and result.
    quit();
    const auto saved = shots.getChildFile ("round-trip.tavlinsetup");
    check (home.getChildFile (".config/Tavlin/last.tavlinsetup").copyFileTo (saved), "the last setup is written at the end");
    // Removing the last setup makes the restart depend only on the --setup file.
    home.getChildFile (".config/Tavlin/last.tavlinsetup").deleteFile();
    start ({ "--setup", saved.getFullPathName() });
    const auto again = read();
    check (again.value ("chain") == equalizer, "--setup: the chain is back (" + again.value ("chain") + ")");
    check (again.value ("analysisMode") == "2", "--setup: the post window shows Frequency Response again");
    // Compared with the value shown before quitting, not with the tool's.
    check (waitUntil (15.0, [&] (const Report& r) { return std::abs (responseAt1k (r) - shown) <= 0.1; }),
           "--setup: the same response at 1 kHz (" + juce::String (responseAt1k (read()), 3) + " dB)");
    shootMain ("standalone-setup-reopened");
    quit();

    // No arguments: the chain must come from the last setup, written again by the previous quit.
    start ({});
    check (read().value ("chain") == equalizer, "the last setup reopens at the next start (" + read().value ("chain") + ")");
    quit();

    return allPassed;
}
