#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** CPU time this process and its threads used between two moments, from getrusage and
    /proc/self/task. Threads are grouped by name without a trailing number, so the pool of a
    software renderer ("llvmpipe-0", "llvmpipe-1", ...) counts as one. Linux only. */
class CpuUsage
{
public:
    /** Takes the first reading. */
    CpuUsage();

    struct Figures
    {
        double seconds = 0.0;                    // wall-clock time between the readings
        double process = 0.0;                    // CPU seconds of the whole process
        std::map<juce::String, double> threads;  // CPU seconds by thread name
    };

    /** The use since the first reading. */
    Figures since() const;

    /** One line: the process's share of one core, and each thread group's above 0.5 %. */
    static juce::String describe (const Figures&);

private:
    struct Reading
    {
        double time = 0.0, process = 0.0;
        std::map<int, std::pair<juce::String, double>> threads; // by thread id
    };

    static Reading read();

    Reading start;
};
