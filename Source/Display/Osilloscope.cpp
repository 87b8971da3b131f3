#include "Osilloscope.h"

#include "Core/PluginProcessor.h"
#include "OrloComponents/Palette.h"

Osilloscope::Osilloscope (TavlinAudioProcessor& processorToUse, SpeAnaOscilloParameter& parameterToUse,
                          LockFreeQueue<float>& queue)
    : processor (processorToUse),
      parameter (parameterToUse),
      capture (parameterToUse, processorToUse.parameters.analysisMode, queue)
{
    setOpaque (true);
    capture.setActive (isVisible());
    capture.startWorker();
}

Osilloscope::~Osilloscope()
{
    // The worker reads the queue and the settings of the processor: stop it before they go.
    capture.stopWorker();
}

void Osilloscope::paint (juce::Graphics& g)
{
    // Only the background: the traces come with the time-versus-level drawing.
    g.fillAll (gCommonBG);
}

void Osilloscope::visibilityChanged()
{
    capture.setActive (isVisible());
}
