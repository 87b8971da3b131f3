/*
 * Draws a text progress bar on stderr, with carriage returns overwriting one line, and erases it
 * when finished or destroyed.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

ProgressBar::ProgressBar (bool wanted)
    : enabled (wanted && ::isatty (STDERR_FILENO) == 1), startMs (juce::Time::getMillisecondCounter())
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update (double fraction, const char* phase)
{
    if (! enabled)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    // Nothing is drawn in the first second, and after that at most once every 100 ms.
    if (now - startMs < 1000 || now - lastDrawMs < 100)
        return;

    lastDrawMs = now;
    shown = true;

    constexpr int width = 30;
    const auto filled = juce::jlimit (0, width, (int) (fraction * width));
    char bar[width + 1];
    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[width] = 0;

    std::fprintf (stderr, "\r[%s] %3d%% %-24s", bar, juce::jlimit (0, 100, (int) (fraction * 100.0)), phase);
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    if (shown)
    {
        // Seventy spaces cover the widest line, which is 62 characters: the 32-character bar, the
        // percent field and the 24-character phase.
        std::fprintf (stderr, "\r%70s\r", "");
        std::fflush (stderr);
        shown = false;
    }
}
