#pragma once

#include <juce_graphics/juce_graphics.h>

/** The signal-flow diagram of the post window: input or generator feeding a processed and a
    bypassed branch that meet at the output switch. Coordinates are unscaled window units. */
namespace SignalFlowDiagram
{
struct Geometry
{
    int branchOffset = 25;
    int diagramLeft = 0;
    int centreX = 90 - diagramLeft;
    int switchY = 150;
    int contactY = switchY - 15;
    int tapY = switchY - branchOffset;
    int inputX = centreX - branchOffset;
    int generatorX = centreX + branchOffset;
};

/** The clickable elements, in the order the mouse tests them. */
enum class HotSpot
{
    none,
    outputSwitch,
    inputSwitch,
    generatorIcon
};

constexpr float hotSpotRadius = 15.0f;

juce::Point<float> centreOf (HotSpot, const Geometry&);

/** The first hot spot whose circle (radius 15 x s around its scaled centre) holds p. */
HotSpot hitTest (juce::Point<float> p, float s, const Geometry&);

struct State
{
    bool inputSwitchToSG = false;
    int outMixMode = 1;
    bool bypassIngredients = false;
};

void draw (juce::Graphics&, float s, const Geometry&, const State&);
} // namespace SignalFlowDiagram
