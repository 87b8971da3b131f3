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

/** An Xlib connection of its own, closed on every way out. */
struct Connection
{
    Connection() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            throw std::runtime_error ("no X display");
    }
    ~Connection() { XCloseDisplay (display); }

    ::Display* const display;
};

juce::Image toImage (XImage& ximage, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto pixel = XGetPixel (&ximage, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                  (juce::uint8) (pixel & 0xff)));
        }
    }

    return image;
}

void collectViewable (::Display* display, ::Window parent, std::vector<NestedWindow>& found)
{
    ::Window root = 0, itsParent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, parent, &root, &itsParent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        int x = 0, y = 0;
        ::Window unused = 0;
        XTranslateCoordinates (display, children[i], root, 0, 0, &x, &y, &unused);
        found.push_back ({ (unsigned long) children[i], { x, y, attributes.width, attributes.height } });
        collectViewable (display, children[i], found);
    }

    if (children != nullptr)
        XFree (children);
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
    Connection connection;
    auto* display = connection.display;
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
    Connection x;
    auto* ximage = XGetImage (x.display, DefaultRootWindow (x.display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                              (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (ximage == nullptr)
        throw std::runtime_error ("cannot read the screen");

    auto image = toImage (*ximage, area.getWidth(), area.getHeight());
    XDestroyImage (ximage);
    return image;
}

std::vector<NestedWindow> nestedWindows (const juce::Component& component)
{
    std::vector<NestedWindow> found;
    auto* peer = component.getTopLevelComponent()->getPeer();

    if (peer == nullptr)
        return found;

    Connection x;
    collectViewable (x.display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), found);
    return found;
}

void setMinimised (const juce::Component& component, bool minimised)
{
    auto* peer = component.getTopLevelComponent()->getPeer();
    if (peer == nullptr)
        return;

    Connection x;
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto state = XInternAtom (x.display, "WM_STATE", False);
    const long value[2] = { minimised ? IconicState : NormalState, 0 };
    XChangeProperty (x.display, window, state, state, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (value), 2);
    if (minimised)
        XUnmapWindow (x.display, window);
    else
        XMapWindow (x.display, window);
    XSync (x.display, False);
}

juce::Image grab (const NestedWindow& window)
{
    Connection x;
    const auto width = window.bounds.getWidth(), height = window.bounds.getHeight();
    auto* ximage = XGetImage (x.display, (::Window) window.id, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    // The window may have gone between listing and reading (its display was hidden).
    if (ximage == nullptr)
        return {};

    auto image = toImage (*ximage, width, height);
    XDestroyImage (ximage);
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
