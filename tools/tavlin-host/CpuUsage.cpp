/*
 * Takes readings of wall time, of the process's CPU time from getrusage, and of each thread's CPU
 * time from its /proc stat file, and reports the difference between the constructor's reading and
 * a later one. since() adds up per-thread differences by name, and describe() turns the figures
 * into one line of percentages of one core.
 */
#include "CpuUsage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{
double toSeconds (const timeval& t)
{
    return (double) t.tv_sec + (double) t.tv_usec / 1.0e6;
}

juce::String groupName (const juce::String& name)
{
    // E.g. "worker-3" becomes "worker" and "pool #12" becomes "pool": the digits go first, then
    // the separators before them.
    return name.trimCharactersAtEnd ("0123456789").trimCharactersAtEnd ("-_ :#");
}
} // namespace

CpuUsage::CpuUsage() : start (read())
{
}

CpuUsage::Reading CpuUsage::read()
{
    Reading r;
    r.time = juce::Time::getMillisecondCounterHiRes() / 1000.0;

    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    r.process = toSeconds (usage.ru_utime) + toSeconds (usage.ru_stime);

    // Thread times in /proc are in clock ticks; dividing by the ticks per second gives seconds.
    const auto ticks = (double) sysconf (_SC_CLK_TCK);

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        // "tid (name) state ppid ...": utime and stime are the 14th and 15th fields; the name
        // may hold spaces, so count the fields after its closing parenthesis.
        const auto stat = task.getChildFile ("stat").loadFileAsString();
        const auto open = stat.indexOfChar ('('), close = stat.lastIndexOfChar (')');

        if (open < 0 || close < open)
            continue;

        // After ") " the state is field 0, so utime and stime land at indices 11 and 12.
        const auto fields = juce::StringArray::fromTokens (stat.substring (close + 2), " ", "");

        if (fields.size() < 13)
            continue;

        const auto cpu = (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / ticks;
        r.threads[task.getFileName().getIntValue()] = { stat.substring (open + 1, close), cpu };
    }

    return r;
}

CpuUsage::Figures CpuUsage::since() const
{
    const auto now = read();
    Figures f;
    f.seconds = now.time - start.time;
    f.process = now.process - start.process;

    // A thread that started in between counts from zero; one that ended is lost with its time.
    for (const auto& [id, thread] : now.threads)
    {
        const auto before = start.threads.find (id);
        const auto used = thread.second - (before != start.threads.end() ? before->second.second : 0.0);
        f.threads[groupName (thread.first)] += used;
    }

    return f;
}

juce::String CpuUsage::describe (const Figures& f)
{
    // The floor keeps a zero interval from dividing by zero.
    const auto percent = [&f] (double cpu) { return juce::String (100.0 * cpu / juce::jmax (1.0e-9, f.seconds), 1) + " %"; };
    std::vector<std::pair<double, juce::String>> sorted;

    for (const auto& [name, cpu] : f.threads)
        if (cpu / juce::jmax (1.0e-9, f.seconds) >= 0.005)
            sorted.push_back ({ cpu, name });

    // Sorting through reverse iterators puts the largest use first.
    std::sort (sorted.rbegin(), sorted.rend());
    juce::String line = "process " + percent (f.process) + " of one core over " + juce::String (f.seconds, 1) + " s";

    for (const auto& [cpu, name] : sorted)
        line << "; \"" << name << "\" " << percent (cpu);

    return line;
}
