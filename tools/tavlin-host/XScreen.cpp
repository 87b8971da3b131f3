#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <iostream>
#include <stdexcept>

namespace XScreen
{
namespace
{
int logError (::Display*, XErrorEvent* event)
{
    // Without a window manager some window-manager atoms do not exist; the framework asks
    // for them anyway, which is harmless.
    std::cerr << "X error " << (int) event->error_code << " on request " << (int) event->request_code << "\n";
    return 0;
}
} // namespace

void prepare()
{
    XInitThreads();
    XSetErrorHandler (logError);
}

void run (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command) || ! process.waitForProcessToFinish (5000) || process.getExitCode() != 0)
        throw std::runtime_error (("failed: " + command.joinIntoString (" ")).toStdString());
}

/** Gives the keyboard focus to the top-level window under the pointer, as a window manager's
    click-to-focus would; without one, embedded plug-in windows never learn they are active
    and close their pop-up menus at once. With `innermost`, the focus goes to the innermost
    window instead (an embedded plug-in editor), so that a text field opened by the click
    keeps it. */
void focusWindowUnderPointer (bool innermost)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        throw std::runtime_error ("no X display");

    auto window = DefaultRootWindow (display);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;

    while (XQueryPointer (display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) && child != None)
    {
        window = child;

        if (! innermost)
            break;
    }

    if (window != DefaultRootWindow (display))
        XSetInputFocus (display, window, RevertToParent, CurrentTime);

    XSync (display, False);
    XCloseDisplay (display);
}

void click (juce::Point<int> at, int button, bool focusInnermost)
{
    // Without --sync: a move to where the pointer already is would wait forever.
    run ({ "xdotool", "mousemove", juce::String (at.x), juce::String (at.y) });
    juce::Thread::sleep (30);
    focusWindowUnderPointer (focusInnermost);
    run ({ "xdotool", "click", juce::String (button) });
}

void type (const juce::String& text, const juce::String& finalKey)
{
    run ({ "xdotool", "type", "--delay", "50", text });
    run ({ "xdotool", "key", finalKey });
}

juce::Image grab (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        throw std::runtime_error ("no X display");

    auto* ximage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                              (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

    if (ximage != nullptr)
    {
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (ximage, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                      (juce::uint8) (pixel & 0xff)));
            }
        }

        XDestroyImage (ximage);
    }

    XCloseDisplay (display);

    if (ximage == nullptr)
        throw std::runtime_error ("cannot read the screen");

    return image;
}

void save (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
}
} // namespace XScreen
