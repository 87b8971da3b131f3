#pragma once

#include "InterfaceScaleSource.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <mutex>

/** Base of the two analyzer displays. Shows its frames through an OpenGL context only while
    the component is showing in a window on the desktop; hidden, removed, minimised or
    destroyed, the context is detached and drawing stops, and showingChanged() tells the
    display, so that it can stop its worker too. Without a context (tests, images, no GL) the
    ordinary component paint draws the same picture at a rendering scale of 1.

    While attached, a painter thread looks for a new frame at most about 60 times a second
    (20 where OpenGL itself draws on the processor): when frameMayHaveChanged() says so it
    paints one on the processor, and only a picture that differs from the last one goes to the
    screen (texture upload, draw, swap). A display whose data stand still costs nothing but
    that look.

    Derived classes must call detachContext() first in their destructor, so that the painter
    never calls paintFrame() on a half-destroyed object.

    Threads: message thread, except frameMayHaveChanged() and paintFrame(), which run on the
    painter thread while the context is attached, and frameRendered() (render thread). */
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
        not minimised, nor inside a host window that is (a window on no desktop, drawn into
        images, counts as seen). */
    bool isOnScreen() const;

    /** The zoom of the enclosing window, or the one set here when there is none. Message thread. */
    int getScalePercent() const;
    void setScalePercent (int percent) { ownScalePercent = juce::jlimit (100, 200, percent); }

    /** The number of frames the render thread has shown; any thread. */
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
    /** For showingChanged(): an engine reads its queue and runs its worker only while its
        display is on screen; unseen, the queue fills and the audio path drops. */
    template <typename Engine>
    static void runWhileOnScreen (Engine& engine, bool onScreen)
    {
        engine.setActive (onScreen);
        if (onScreen)
            engine.startWorker();
        else
            engine.stopWorker();
    }
    void updateAttachment();

    /** Draws the display in physical pixels: rs physical pixels per logical pixel. */
    virtual void paintFrame (juce::Graphics& g, float rs) = 0;
    /** Painter thread: whether anything paintFrame() draws may have changed since the last
        frame it painted (size, zoom and scale are looked at here). A display that cannot
        tell answers true; the painted picture is then compared with the last one. */
    virtual bool frameMayHaveChanged() { return true; }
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
    /** Painter thread: paints a frame when one may have changed and hands it to the renderer
        when it differs from the last. */
    void paintNextFrame();

    bool shown = false; // message thread

    class Painter : public juce::Thread
    {
    public:
        explicit Painter (GLDisplayComponent& d) : juce::Thread ("Display painter"), display (d) {}
        void run() override;

    private:
        GLDisplayComponent& display;
    };
    Painter painter { *this };

    std::atomic<int> framePeriodMs { 50 };  // set by the render thread for its renderer
    std::atomic<float> renderScale { 0.0f }; // physical pixels per logical pixel, from the render thread

    // Painter thread only: the last painted frame, and the image the next is painted into.
    juce::Image lastPainted, scratch;

    // The frame the painter handed over and the renderer has not shown yet, under handOverLock,
    // which the renderer also holds while it uploads, so the painter never paints into pixels
    // that are being read.
    std::mutex handOverLock;
    juce::Image handedOver;

    /** Shows an image on the whole target through one texture; render thread, context active. */
    class Blitter
    {
    public:
        explicit Blitter (juce::OpenGLContext&);
        ~Blitter();
        /** Puts the image's pixels into the texture. */
        void upload (const juce::Image&);
        /** Draws the texture over the whole target, or black before the first upload. */
        void draw();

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
