#include "GLDisplayComponent.h"
#include "NativeWindowViewable.h"

#include <cstring>

GLDisplayComponent::GLDisplayComponent()
{
    setOpaque (false);
    openGLContext.setRenderer (this);
    // The painter asks for each frame that differs; nothing renders between.
    openGLContext.setContinuousRepainting (false);
    openGLContext.setComponentPaintingEnabled (false);
}

GLDisplayComponent::~GLDisplayComponent()
{
    stopTimer();
    detachContext();
}

void GLDisplayComponent::detachContext()
{
    // The painter asks the context for frames: it goes first.
    painter.stopThread (-1);
    if (openGLContext.isAttached())
        openGLContext.detach();
}

void GLDisplayComponent::visibilityChanged()
{
    // A minimised window or a hidden parent changes no display's own visibility: look now and
    // then, while the display itself is visible (only then can it be seen at all).
    if (isVisible())
        startTimer (250);
    else
        stopTimer();
    updateAttachment();
}

void GLDisplayComponent::parentHierarchyChanged()
{
    updateAttachment();
}

bool GLDisplayComponent::isOnScreen() const
{
    if (! isVisible())
        return false;

    // A window on the desktop shows only while it is visible and not minimised (isShowing()
    // knows). In a component tree on no desktop at all (tests, tools drawing into images) the
    // components between the display and the top count; the top's own flag is the host's.
    auto* top = getTopLevelComponent();
    if (auto* peer = top->getPeer())
        return isShowing() && isNativeWindowViewable (peer->getNativeHandle());

    for (auto* c = getParentComponent(); c != nullptr && c != top; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

void GLDisplayComponent::updateAttachment()
{
    const bool onScreen = isOnScreen();
    if (onScreen != shown)
    {
        shown = onScreen;
        showingChanged (onScreen);
    }

    // A context renders continuously: keep it only while someone can see the result.
    const bool rendering = onScreen && getPeer() != nullptr;
    if (rendering && ! openGLContext.isAttached())
    {
        openGLContext.attachTo (*this);
        // A new context holds no picture yet: the painter's first frame goes to it whatever
        // the last one before showed.
        lastPainted = {};
        painter.startThread();
    }
    else if (! rendering)
    {
        detachContext();
    }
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
    // sync off) a display repainting as fast as it can would take a whole core. 16 ms stays
    // below a 60 Hz refresh period, so a synchronised screen never waits here. A renderer that
    // draws on the processor (a machine without a graphics driver) gets 20 frames a second, so
    // that the host's own windows stay responsive.
    const auto* renderer = reinterpret_cast<const char*> (juce::gl::glGetString (juce::gl::GL_RENDERER));
    const auto name = juce::String (renderer != nullptr ? renderer : "").toLowerCase();
    const auto software = name.contains ("llvmpipe") || name.contains ("softpipe") || name.contains ("software");
    framePeriodMs.store (software ? 50 : 16);
    blitter = std::make_unique<Blitter> (openGLContext);
}

void GLDisplayComponent::Painter::run()
{
    while (! threadShouldExit())
    {
        display.paintNextFrame();
        wait (display.framePeriodMs.load());
    }
}

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (a.getWidth() * pa.pixelStride);

    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}
} // namespace

void GLDisplayComponent::paintNextFrame()
{
    // The scale is known once the renderer ran.
    const auto rs = renderScale.load();
    if (rs <= 0.0f)
    {
        openGLContext.triggerRepaint();
        return;
    }

    const auto bounds = getDrawnBounds();
    const auto frameWidth = juce::roundToInt (rs * (double) bounds.getWidth());
    const auto frameHeight = juce::roundToInt (rs * (double) bounds.getHeight());
    if (frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto sizeChanged = lastPainted.getWidth() != frameWidth || lastPainted.getHeight() != frameHeight;
    if (! frameMayHaveChanged() && ! sizeChanged)
        return;

    // The frame is drawn on the processor into an image, which goes to the screen as one
    // texture on one quad. The framework's OpenGL renderer turns every path, glyph and image
    // into many small quads with blending, which cost far more, above all where OpenGL is
    // itself software (llvmpipe); an unblended quad sampling texels one to one takes that
    // renderer's fast copy path. The picture is then exactly that of renderToImage().
    if (scratch.getWidth() != frameWidth || scratch.getHeight() != frameHeight)
        scratch = juce::Image (juce::Image::ARGB, frameWidth, frameHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g (scratch);
        paintFrame (g, rs);
    }

    if (samePixels (scratch, lastPainted))
        return;

    std::swap (scratch, lastPainted);
    {
        const std::lock_guard<std::mutex> lock (handOverLock);
        handedOver = lastPainted;
    }
    openGLContext.triggerRepaint();
}

void GLDisplayComponent::renderOpenGL()
{
    const auto rs = (float) openGLContext.getRenderingScale();
    renderScale.store (rs);
    const auto bounds = getDrawnBounds();
    const auto frameWidth = juce::roundToInt (rs * (double) bounds.getWidth());
    const auto frameHeight = juce::roundToInt (rs * (double) bounds.getHeight());
    if (frameWidth <= 0 || frameHeight <= 0 || blitter == nullptr)
        return;

    // A frame of another size was painted before a resize: the painter paints the next one at
    // the new size at once, and until then the last texture stretches over the target.
    bool current = false;
    {
        const std::lock_guard<std::mutex> lock (handOverLock);
        if (handedOver.getWidth() == frameWidth && handedOver.getHeight() == frameHeight)
        {
            blitter->upload (handedOver);
            current = true;
        }
        handedOver = {};
    }
    if (! current)
        painter.notify();

    blitter->draw();
    frameRendered (frameWidth, frameHeight);
    renderedFrames.fetch_add (1);
}

void GLDisplayComponent::openGLContextClosing()
{
    blitter.reset();
}

//==============================================================================
GLDisplayComponent::Blitter::Blitter (juce::OpenGLContext& context) : program (context)
{
    using namespace juce::gl;
    const auto vertex = juce::OpenGLHelpers::translateVertexShaderToV3 (
        "attribute vec2 position;\n"
        "varying vec2 texel;\n"
        "void main()\n"
        "{\n"
        "    texel = vec2 (0.5 * (position.x + 1.0), 0.5 * (1.0 - position.y));\n"
        "    gl_Position = vec4 (position, 0.0, 1.0);\n"
        "}\n");
    const auto fragment = juce::OpenGLHelpers::translateFragmentShaderToV3 (
        "varying vec2 texel;\n"
        "uniform sampler2D image;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = texture2D (image, texel);\n"
        "}\n");
    linked = program.addVertexShader (vertex) && program.addFragmentShader (fragment) && program.link();

    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);

    const GLfloat corners[] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
    glGenBuffers (1, &vertices);
    glBindBuffer (GL_ARRAY_BUFFER, vertices);
    glBufferData (GL_ARRAY_BUFFER, sizeof (corners), corners, GL_STATIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

GLDisplayComponent::Blitter::~Blitter()
{
    using namespace juce::gl;
    glDeleteBuffers (1, &vertices);
    glDeleteTextures (1, &texture);
}

void GLDisplayComponent::Blitter::upload (const juce::Image& image)
{
    using namespace juce::gl;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, texture);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei (GL_UNPACK_ROW_LENGTH, pixels.lineStride / pixels.pixelStride);
    // The image's pixels lie in memory as B, G, R, A; the background is opaque black, so their
    // premultiplied values are the colours themselves.
    if (image.getWidth() != textureWidth || image.getHeight() != textureHeight)
    {
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data);
        textureWidth = image.getWidth();
        textureHeight = image.getHeight();
    }
    else
    {
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, textureWidth, textureHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data);
    }
    glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GLDisplayComponent::Blitter::draw()
{
    using namespace juce::gl;
    if (! linked || textureWidth == 0)
    {
        juce::OpenGLHelpers::clear (juce::Colours::black);
        return;
    }

    glDisable (GL_BLEND);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, texture);
    program.use();
    glUniform1i (glGetUniformLocation (program.getProgramID(), "image"), 0);
    const auto position = (GLuint) glGetAttribLocation (program.getProgramID(), "position");
    glBindBuffer (GL_ARRAY_BUFFER, vertices);
    glVertexAttribPointer (position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray (position);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray (position);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindTexture (GL_TEXTURE_2D, 0);
    glUseProgram (0);
}
