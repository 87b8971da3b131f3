#pragma once

#include "InterfaceScaleSource.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <chrono>

/** Base of the two analyzer displays. Renders through an OpenGL context, continuously, only
    while the component is showing in a window on the desktop; hidden, removed, minimised or
    destroyed, the context is detached and rendering stops, and showingChanged() tells the
    display, so that it can stop its worker too. Frames follow the screen's refresh, at most about
    60 a second, also where nothing waits for a vertical sync. Without a context (tests, images, no GL) the
    ordinary component paint draws the same picture at a rendering scale of 1.

    Derived classes must call detachContext() first in their destructor, so that the render
    thread never calls paintFrame() on a half-destroyed object.

    Threads: message thread, except paintFrame(), which runs on the render thread while the
    context is attached. */
class GLDisplayComponent : public juce::Component, private juce::OpenGLRenderer, private juce::Timer
{
public:
    GLDisplayComponent();
    ~GLDisplayComponent() override;

    void paint (juce::Graphics& g) override { paintFrame (g, 1.0f); }
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    bool isRenderingThroughGL() const { return openGLContext.isAttached(); }

    /** Whether someone can see the display: it and its parents are visible, and its window is
        not minimised (a window on no desktop, drawn into images, counts as seen). */
    bool isOnScreen() const;

    /** The zoom of the enclosing window, or the one set here when there is none. Message thread. */
    int getScalePercent() const;
    void setScalePercent (int percent) { ownScalePercent = juce::jlimit (100, 200, percent); }

    /** The number of frames the render thread has drawn; any thread. */
    uint64_t getRenderedFrames() const noexcept { return renderedFrames.load(); }

    /** Draws the display into a software image of rs times the component's size. */
    juce::Image renderToImage (float rs);

protected:
    /** Message thread (resized): takes the zoom and the size over for the render thread. */
    void refreshZoom()
    {
        zoom.store ((float) getScalePercent() / 100.0f);
        width.store (getWidth());
        height.store (getHeight());
    }
    /** The zoom as a factor, 1 to 2; any thread. */
    float getZoom() const noexcept { return zoom.load(); }
    /** The size in logical pixels as of the last refreshZoom(); any thread. */
    juce::Rectangle<int> getDrawnBounds() const noexcept { return { width.load(), height.load() }; }

    /** Message thread: the display became seen or unseen (isOnScreen()). Derived classes
        whose constructor wants the first call make it with updateAttachment(). */
    virtual void showingChanged (bool /*onScreen*/) {}
    void updateAttachment();

    /** Draws the display in physical pixels: rs physical pixels per logical pixel. */
    virtual void paintFrame (juce::Graphics& g, float rs) = 0;
    void detachContext();

    /** Render thread, with the context active, after each frame was drawn into the target of
        the given physical size (tests read the frame back here). */
    virtual void frameRendered (int /*physicalWidth*/, int /*physicalHeight*/) {}

    juce::OpenGLContext openGLContext;

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void timerCallback() override { updateAttachment(); }

    bool shown = false; // message thread

    // Render thread only.
    std::chrono::steady_clock::time_point earliestNextFrame {};
    std::chrono::milliseconds minFramePeriod { 16 };
    juce::Image frameImage;

    /** Shows an image on the whole target through one texture; render thread, context active. */
    class Blitter
    {
    public:
        explicit Blitter (juce::OpenGLContext&);
        ~Blitter();
        void show (const juce::Image&);

    private:
        juce::OpenGLShaderProgram program;
        bool linked = false;
        GLuint texture = 0, vertices = 0;
        int textureWidth = 0, textureHeight = 0;
    };
    std::unique_ptr<Blitter> blitter;

    std::atomic<int> ownScalePercent { 100 };
    std::atomic<float> zoom { 1.0f };
    std::atomic<int> width { 0 }, height { 0 };
    std::atomic<uint64_t> renderedFrames { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GLDisplayComponent)
};
