#include "Osilloscope.h"

#include "Core/PluginProcessor.h"

Osilloscope::Osilloscope (TavlinAudioProcessor& processorToUse, SpeAnaOscilloParameter& parameterToUse,
                          LockFreeQueue<float>& queueToUse)
    : processor (processorToUse),
      parameter (parameterToUse),
      queue (queueToUse),
      capture (parameterToUse, processorToUse.parameters.analysisMode, queueToUse)
{
    // The worker, and with it the capture's buffers, come once the display is shown.
}

Osilloscope::~Osilloscope()
{
    detachContext();
    // The worker reads the queue and the settings of the processor: stop it before they go.
    capture.stopWorker();
}

void Osilloscope::changeThresh (float threshold)
{
    threshChangeValue.store (threshold);
    threshChangeTime.store (juce::Time::currentTimeMillis());
}

void Osilloscope::resized()
{
    refreshZoom();
}

void Osilloscope::showingChanged (bool onScreen)
{
    runWhileOnScreen (capture, onScreen);
}

void Osilloscope::paintFrame (juce::Graphics& g, float rs)
{
    fpsCounter.touch();
    ScopePlot::Frame frame;
    frame.mode = &parameter.recordFor (processor.parameters.analysisMode.load());
    frame.translucent = parameter.translucent;
    frame.ui = getZoom();
    frame.rs = rs;
    frame.sampleRate = capture.getSampleRate();
    frame.showThreshold = juce::Time::currentTimeMillis() - threshChangeTime.load() < 3000;
    frame.threshold = threshChangeValue.load();
    if (processor.showDebugInfo)
    {
        fpsCounter.timerCallback();
        frame.debugText = juce::String (fpsCounter.getFPS(), 1) + " fps, q = " + juce::String (queue.getNumReady());
    }

    // Laid out per frame: the split follows the mode's input-versus-output switch at once.
    plot.layout (getDrawnBounds(), frame.ui, frame.mode->showIOview);
    plot.paint (g, capture, frame);
}
