/*
 * Draws a spectrum or oscilloscope view into an off-screen software ARGB image, using the
 * display's own plot classes, and saves it as a PNG under the working directory. Both entry points
 * share writePicture, which sizes the image, hands a Graphics context, the bounds and the zoom to
 * a drawing lambda, and then writes the file. A write failure throws ChainError with the input
 * code.
 */
#include "PngPicture.h"

#include "ChainError.h"
#include "Display/ScopePlot.h"
#include "Display/SpectrumPlot.h"

namespace
{
template <typename Draw>
void writePicture (const ChainOptions& options, Draw&& draw)
{
    // The zoom scales the pixel size and is also passed to the plot; for example 800 x 400 at 150
    // percent gives a 1200 x 600 image drawn at ui 1.5.
    const auto ui = (float) options.pngScalePercent / 100.0f;
    const auto bounds = juce::Rectangle<int> ((int) ((float) options.pngWidth * ui), (int) ((float) options.pngHeight * ui));
    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());
    {
        // The Graphics lives in its own scope, so drawing into the image is finished before the
        // image is encoded.
        juce::Graphics g (image);
        draw (g, bounds, ui);
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.pngFile);
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first;
    // otherwise the PNG would land after the old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        throw ChainError (ChainError::input, ("cannot write " + options.pngFile).toStdString());
}
} // namespace

void writeSpectrumPng (const SpectrumSnapshot& snapshot, bool response, const SpeAnaOscilloParameter::ModeDependentParameter& mode,
                       const ChainOptions& options)
{
    writePicture (options, [&] (juce::Graphics& g, juce::Rectangle<int> bounds, float ui) {
        SpectrumPlot plot;
        // The response view and the plain spectrum use different axes, and the axes must be chosen
        // before layout and rebuild.
        if (response)
            plot.useResponseAxes();
        else
            plot.useSpectrumAxes();
        plot.layout (bounds, ui);
        SpectrumPlot::Frame frame;
        frame.mode = &mode;
        frame.ui = ui;
        plot.rebuild (snapshot, frame);
        plot.paint (g, frame);
    });
}

void writeScopePng (const OscilloscopeCapture& capture, const SpeAnaOscilloParameter::ModeDependentParameter& mode,
                    const ChainOptions& options)
{
    writePicture (options, [&] (juce::Graphics& g, juce::Rectangle<int> bounds, float ui) {
        ScopePlot plot;
        plot.layout (bounds, ui, mode.showIOview);
        ScopePlot::Frame frame;
        frame.mode = &mode;
        frame.ui = ui;
        frame.sampleRate = capture.getSampleRate();
        plot.paint (g, capture, frame);
    });
}
