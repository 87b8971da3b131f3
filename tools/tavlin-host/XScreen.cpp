#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace XScreen
{
void click (juce::Point<int> at, int button)
{
    juce::ChildProcess xdotool;
    const juce::StringArray command { "xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y),
                                      "click", juce::String (button) };

    if (! xdotool.start (command) || ! xdotool.waitForProcessToFinish (5000) || xdotool.getExitCode() != 0)
        throw std::runtime_error (("xdotool failed: " + command.joinIntoString (" ")).toStdString());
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
