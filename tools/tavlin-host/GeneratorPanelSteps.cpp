// The generator panel as a user drives it, and pictures of the panels.
#include "WindowScenario.h"
#include "WindowPlaces.h"

#include "OrloComponents/Palette.h"

#include <iostream>

namespace
{
using namespace window_places;

// Unscaled window units: the diagram's elements and the generator panel over the left column.
const juce::Point<float> generatorIcon { 115.0f, 104.0f };
const juce::Point<float> inputSwitch { 90.0f, 142.5f };
const juce::Point<float> panelHeader { 30.0f, 85.0f };
const juce::Point<float> panelClose { 165.0f, 85.0f };
const juce::Point<float> typeSelector { 90.0f, 109.0f };
constexpr float typeSelectorBottom = 119.0f;
const juce::Point<float> frequencyText { 89.5f, 171.5f };
// The area cut out for the generator panel shots, scaled like the click points.
const juce::Rectangle<float> signalFlowArea { 2.0f, 71.0f, 177.0f, 347.0f };
// The frequency the generator is set to and the chain's probe listens at.
constexpr double sineHz = 440.0;
} // namespace

// Reads one value from the post window's saved settings and returns -1 when any element or
// attribute is missing, so checks compare against values the generator really sets.
// "inputSwitchToSG" sits on the shared element itself; the other values are under
// SignalGeneratorParameter.
double WindowScenario::generatorSetting (const char* name)
{
    const auto settings = HostedChain::readSettings (instance (postWindow));
    const auto* mode = settings != nullptr ? settings->getChildByName ("ParameterForSpecicAnalysisMode") : nullptr;
    const auto* shared = mode != nullptr ? mode->getChildByName ("ParameterSharedBetweenBeforeAndAfter") : nullptr;

    if (shared == nullptr)
        return -1.0;

    if (juce::String (name) == "inputSwitchToSG")
        return shared->getDoubleAttribute (name, -1.0);

    const auto* generator = shared->getChildByName ("SignalGeneratorParameter");
    return generator != nullptr ? generator->getDoubleAttribute (name, -1.0) : -1.0;
}

bool WindowScenario::generatorPanelShown()
{
    // The panel's title bar is darker than the diagram's panel behind it.
    const auto at = panelHeader * scale[postWindow];
    // One pixel at the title bar's scaled point, matched against the background darkened by 0.4,
    // within 5 on each channel.
    const auto pixel = windows[postWindow]->capture().getPixelAt ((int) at.x, (int) at.y);
    const auto bar = gCommonBG.darker (0.4f);
    return std::abs (pixel.getRed() - bar.getRed()) < 6 && std::abs (pixel.getGreen() - bar.getGreen()) < 6
           && std::abs (pixel.getBlue() - bar.getBlue()) < 6;
}

void WindowScenario::shootPart (Which w, juce::Rectangle<float> unscaled, const juce::String& name)
{
    // Scaled, then rounded outward to whole pixels so that the shot covers the whole area.
    const auto area = (unscaled * scale[w]).getSmallestIntegerContainer();
    const auto file = shots.getChildFile (name + ".png");
    XScreen::save (windows[w]->capture().getClippedImage (area), file);
    std::cout << "shot  " << file.getFullPathName() << std::endl;
}

void WindowScenario::generatorSineReachesB()
{
    // The probe is set first, so that the level check at the end measures at 440 Hz.
    chain.setProbeFrequency (sineHz);

    act ([this] { clickAt (postWindow, generatorIcon); }, [this] { return generatorPanelShown(); },
         [] { return "generator panel opened from the diagram"; });

    act ([this]
         {
             // The second click lands at y = 119 + 2 + 18 * 1.5 = 148, the middle of the second
             // item, "Sine"; the pump in between lets the menu open first.
             clickAt (postWindow, typeSelector);
             pump (menuOpeningMs);
             // The list opens below the selector; items are as high as its text box (18): "OFF", "Sine", ...
             clickAt (postWindow, { typeSelector.x, typeSelectorBottom + 2.0f + 18.0f * 1.5f });
         },
         [this] { return generatorSetting ("sgType") == 2.0; }, [] { return "generator type \"Sine\" chosen"; });

    act ([this]
         {
             XScreen::click (windows[postWindow]->toScreen (frequencyText * scale[postWindow]), 1, true);
             pump (400);
             // (int) sineHz types "440"; the check allows 0.01 Hz between that and what the
             // plug-in stores.
             XScreen::type (juce::String ((int) sineHz), "Return");
         },
         [this] { return std::abs (generatorSetting ("frequency") - sineHz) < 0.01; },
         [this] { return "generator frequency typed: " + juce::String (generatorSetting ("frequency")) + " Hz"; });

    pump (300);
    // Taken while the panel is open at this scale, which is why shootGeneratorPanel skips 100 %.
    shootPart (postWindow, signalFlowArea, "panel-generator-100");

    act ([this] { clickAt (postWindow, panelClose); }, [this] { return ! generatorPanelShown(); },
         [] { return "generator panel closed"; });

    act ([this] { clickAt (postWindow, inputSwitch); }, [this] { return generatorSetting ("inputSwitchToSG") == 1.0; },
         [] { return "input switched to the generator"; });

    // Listen to B alone: "Select" from the output switch's menu, then flip to the bypassed signal.
    act ([this]
         {
             clickAt (postWindow, outputSwitch, 3);
             pump (menuOpeningMs);
             // The item is clicked relative to the switch's screen point, in unscaled pixels: 40
             // to the right and 13 down.
             XScreen::click (windows[postWindow]->toScreen (outputSwitch * scale[postWindow]) + juce::Point<int> (40, 2 + 11));
         },
         [this] { return setting (postWindow, "outMixMode") == 1; }, [] { return "output switch set to \"Select\""; });

    // Only clicked when the setting is not already 1, since the check after the click expects 1.
    if (setting (postWindow, "bypassIngredients") != 1)
        act ([this] { clickAt (postWindow, outputSwitch); }, [this] { return setting (postWindow, "bypassIngredients") == 1; },
             [] { return "output switch on the bypassed signal"; });

    // Level -6 dB peak: -9.03 dB RMS.
    expect (3.0,
            [this]
            {
                // Passes when the output is within 1 dB of -9.03 and its 440 Hz part is within 0.5
                // dB of the whole, so nearly all of the output is the sine.
                return std::abs (chain.outputLevelDb() + 9.03f) < 1.0f && std::abs (chain.probeLevelDb() - chain.outputLevelDb()) < 0.5f;
            },
            [this]
            {
                return "post output B is the 440 Hz sine: " + juce::String (chain.outputLevelDb(), 2) + " dB, of which "
                       + juce::String (chain.probeLevelDb(), 2) + " dB at 440 Hz (input noise at "
                       + juce::String (chain.inputLevelDb(), 1) + " dB)";
            });

    // Switched back so that later steps hear the track again.
    act ([this] { clickAt (postWindow, inputSwitch); }, [this] { return generatorSetting ("inputSwitchToSG") == 0.0; },
         [] { return "input switched back to the track"; });
}

void WindowScenario::shootGeneratorPanel (int percent)
{
    if (percent == 100)
        return; // taken while choosing the sine

    act ([this] { clickAt (postWindow, generatorIcon); }, [this] { return generatorPanelShown(); },
         [percent] { return "generator panel opened at " + juce::String (percent) + " %"; });
    pump (300);
    shootPart (postWindow, signalFlowArea, "panel-generator-" + juce::String (percent));
    act ([this] { clickAt (postWindow, panelClose); }, [this] { return ! generatorPanelShown(); },
         [] { return "generator panel closed"; });
}

// Only modes 0 and 1 take a shot; any other mode does nothing.
void WindowScenario::shootAnalyzerPanels (int mode, int percent)
{
    // The header above the display, and the oscilloscope panel at the display's right.
    if (mode == 0)
        shootPart (postWindow, { 181.0f, 26.0f, 717.0f, 22.0f }, "panel-header-" + juce::String (percent));
    else if (mode == 1)
        shootPart (postWindow, { 778.0f, 50.0f, 120.0f, 324.0f }, "panel-scope-" + juce::String (percent));
}
