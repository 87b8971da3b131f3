#include "GLDisplayComponent.h"

#include <thread>

GLDisplayComponent::GLDisplayComponent()
{
    setOpaque (false);
    openGLContext.setRenderer (this);
    openGLContext.setContinuousRepainting (true);
    openGLContext.setComponentPaintingEnabled (false);
}

GLDisplayComponent::~GLDisplayComponent()
{
    detachContext();
}

void GLDisplayComponent::detachContext()
{
    if (openGLContext.isAttached())
        openGLContext.detach();
}

void GLDisplayComponent::visibilityChanged()
{
    updateAttachment();
}

void GLDisplayComponent::parentHierarchyChanged()
{
    updateAttachment();
}

void GLDisplayComponent::updateAttachment()
{
    // A context renders continuously: keep it only while someone can see the result.
    const bool onScreen = isShowing() && getPeer() != nullptr;
    if (onScreen && ! openGLContext.isAttached())
        openGLContext.attachTo (*this);
    else if (! onScreen)
        detachContext();
}

int GLDisplayComponent::getScalePercent() const
{
    if (auto* source = findParentComponentOfClass<InterfaceScaleSource>())
        return juce::jlimit (100, 200, source->getScalePercent());
    return ownScalePercent.load();
}

juce::Image GLDisplayComponent::renderToImage (float rs)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (rs * (float) getWidth())),
                       juce::jmax (1, juce::roundToInt (rs * (float) getHeight())), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintFrame (g, rs);
    return image;
}

void GLDisplayComponent::newOpenGLContextCreated()
{
    // Where buffer swaps do not wait for the screen (a virtual display, a driver with vertical
    // sync off) the context would repaint as fast as it can and take a whole core. 16 ms stays
    // below a 60 Hz refresh period, so a synchronised screen never waits here. A renderer that
    // draws on the processor (a machine without a graphics driver) gets 20 frames a second, so
    // that the host's own windows stay responsive.
    const auto* renderer = reinterpret_cast<const char*> (juce::gl::glGetString (juce::gl::GL_RENDERER));
    const auto name = juce::String (renderer != nullptr ? renderer : "").toLowerCase();
    const auto software = name.contains ("llvmpipe") || name.contains ("softpipe") || name.contains ("software");
    minFramePeriod = std::chrono::milliseconds (software ? 50 : 16);
}

void GLDisplayComponent::renderOpenGL()
{
    std::this_thread::sleep_until (earliestNextFrame);
    earliestNextFrame = std::chrono::steady_clock::now() + minFramePeriod;

    juce::OpenGLHelpers::clear (juce::Colours::black);
    const auto rs = (float) openGLContext.getRenderingScale();
    const auto bounds = getDrawnBounds();
    const auto width = juce::roundToInt (rs * (double) bounds.getWidth());
    const auto height = juce::roundToInt (rs * (double) bounds.getHeight());
    {
        std::unique_ptr<juce::LowLevelGraphicsContext> context (juce::createOpenGLGraphicsContext (openGLContext, width, height));
        if (context == nullptr)
            return;

        juce::Graphics g (*context);
        paintFrame (g, rs);
    }
    frameRendered (width, height);
    renderedFrames.fetch_add (1);
}
