/*
 * Runs each survey candidate as a child process of this same program, a bounded number at once,
 * and turns however each child ended into one JSON result appended to the results file. runSurvey
 * leaves out candidates the file already holds, then loops. Each pass starts children up to
 * options.jobs, recording skipped candidates directly, polls each child with a non-blocking
 * waitpid, kills the process group of any past the time limit, and hands the wait status and
 * captured output to surveyResultOfChild. SIGINT and SIGTERM only set a flag that ends the loop;
 * running children are then killed and reaped, the scratch folder is removed and the previous
 * handlers are restored.
 */
#include "SurveyRunner.h"

#include "SurveyProbe.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Set only by onInterrupt and read by runSurvey's loops; an atomic store is all the handler does.
std::atomic<bool> interrupted { false };

// Installed for SIGINT and SIGTERM while a survey runs; it only records the request, so the loop
// can stop between polls.
extern "C" void onInterrupt (int)
{
    interrupted = true;
}

// One running probe: where its stdout and stderr go, when it started by the millisecond counter,
// and whether it was already killed for the time limit, so that its result says timed-out instead
// of crashed.
struct Child
{
    SurveyCandidate candidate;
    pid_t pid = -1;
    juce::File output, errors;
    juce::uint32 startMs = 0;
    bool timedOut = false;
};

/** Starts this program with `arguments`, its output into files, in a process group of its own
    so that a timeout ends whatever it started too. */
pid_t spawn (const juce::StringArray& arguments, const juce::File& output, const juce::File& errors, int memoryMegabytes)
{
    // The child re-executes this same binary with the probe's arguments.
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    std::vector<std::string> strings { program.toStdString() };
    for (const auto& a : arguments)
        strings.push_back (a.toStdString());
    // argv points into `strings`, which must stay alive across the fork; execv needs the array to
    // end with a null pointer.
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    const auto outPath = output.getFullPathName().toStdString();
    const auto errPath = errors.getFullPathName().toStdString();
    rlimit memory {};
    // The child's address space limit in bytes, e.g. 2048 MB gives 2048 * 1024 * 1024 =
    // 2147483648; the cast comes first so the product is not computed in int.
    memory.rlim_cur = memory.rlim_max = (rlim_t) memoryMegabytes * 1024 * 1024;

    // If fork fails, the negative pid is returned unchanged, and runSurvey records that candidate
    // as a failed start.
    const auto pid = ::fork();
    // In the child the process group comes first, so that kill(-pid) in the parent also reaches
    // anything the probe starts; then the memory limit, then stdin from /dev/null and stdout and
    // stderr into the files. Exit code 127 marks a child that could not set up or exec.
    if (pid == 0)
    {
        ::setpgid (0, 0);
        ::setrlimit (RLIMIT_AS, &memory);
        const auto out = ::open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto err = ::open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto none = ::open ("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0)
            ::_exit (127);
        ::dup2 (none, 0);
        ::dup2 (out, 1);
        ::dup2 (err, 2);
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }
    return pid;
}

// Prefers the short name from sigabbrev_np, prefixed to e.g. "SIGSEGV"; a number it does not know
// becomes e.g. "signal 64".
juce::String signalName (int signal)
{
    const auto* abbreviation = ::sigabbrev_np (signal);
    return abbreviation != nullptr ? "SIG" + juce::String (abbreviation) : "signal " + juce::String (signal);
}

// The last `count` non-empty lines, joined into one line for a result's reason; e.g. "a\n\nb\nc\n"
// with count 2 gives "b | c". With fewer lines than count, jmax keeps them all.
juce::String lastLines (const juce::String& text, int count)
{
    auto lines = juce::StringArray::fromLines (text.trimEnd());
    lines.removeEmptyStrings();
    lines.removeRange (0, juce::jmax (0, lines.size() - count));
    return lines.joinIntoString (" | ");
}

/** A bar on a terminal, a plain line per result otherwise; on standard error. */
class SurveyProgress
{
public:
    // The bar is used only when asked for and when stderr is a terminal; otherwise ended() prints
    // one line per result.
    SurveyProgress (bool wanted, size_t totalToDo)
        : onTerminal (wanted && ::isatty (STDERR_FILENO) == 1), total (totalToDo), startMs (juce::Time::getMillisecondCounter())
    {
    }

    // Every recorded result is counted; on a terminal the count shows only in the next draw().
    void ended (const juce::var& result)
    {
        ++done;
        if (onTerminal)
            return;
        std::fprintf (stderr, "survey: %zu/%zu %-15s %s (%.1f s)\n", done, total, result["status"].toString().toRawUTF8(),
                      surveyResultKey (result).toRawUTF8(), (double) result["seconds"]);
    }

    void draw (const juce::String& current)
    {
        if (! onTerminal)
            return;
        const auto elapsed = (juce::Time::getMillisecondCounter() - startMs) / 1000.0;
        // Time left is the average seconds per ended result times those not yet ended, e.g. 120 s
        // for 10 of 50 gives 12 * 40 = 480 s, shown as "8:00".
        const auto left = done == 0 ? juce::String ("--:--") : clock (elapsed / (double) done * (double) (total - done));
        constexpr int width = 24;
        // E.g. 10 of 40 done fills 24 * 10 / 40 = 6 cells; an empty to-do list shows a full bar.
        const auto filled = total == 0 ? width : (int) (width * done / total);
        juce::String bar;
        for (int i = 0; i < width; ++i)
            bar << (i < filled ? "#" : ".");
        const auto line = "[" + bar + "] " + juce::String ((int) done) + "/" + juce::String ((int) total) + " left " + left + "  " + current;
        // "\r" returns to the line's start, and the fixed 110-column field pads or cuts the text
        // so it fully covers the previous bar.
        std::fprintf (stderr, "\r%-110.110s", line.toRawUTF8());
        std::fflush (stderr);
    }

    // Blanks the bar's line so that later output starts on a clean line.
    ~SurveyProgress()
    {
        if (onTerminal)
            std::fprintf (stderr, "\r%110s\r", "");
    }

private:
    // Whole minutes and zero-padded seconds, e.g. 125.7 s gives "2:05".
    static juce::String clock (double seconds)
    {
        const auto s = (int) seconds;
        return juce::String (s / 60) + ":" + juce::String (s % 60).paddedLeft ('0', 2);
    }

    bool onTerminal;
    size_t total, done = 0;
    juce::uint32 startMs;
};
} // namespace

// Starts from the child's last output line when that is a JSON object with "status", otherwise
// from an empty object. The candidate's format and identifier always overwrite, while name and
// maker only fill gaps. The wait status can then override the status: a time-out first, then a
// signal, then an out-of-memory exit, and last a missing status.
juce::var surveyResultOfChild (const SurveyCandidate& candidate, int waitStatus, bool timedOut, const juce::String& output,
                               const juce::String& errors, double seconds)
{
    // Only the last line is parsed, so anything the probe printed before its result is ignored.
    auto parsed = juce::JSON::parse (output.trim().fromLastOccurrenceOf ("\n", false, false));
    auto* result = parsed.getDynamicObject() != nullptr && parsed.hasProperty ("status") ? parsed.getDynamicObject()
                                                                                       : new juce::DynamicObject();
    // The var keeps a reference to whichever object was chosen, so it is returned alive once
    // `parsed` goes.
    juce::var kept (result);

    result->setProperty ("format", candidate.format);
    result->setProperty ("identifier", candidate.identifier);
    if (! result->hasProperty ("name"))
        result->setProperty ("name", candidate.name);
    if (! result->hasProperty ("maker"))
        result->setProperty ("maker", candidate.maker);
    // Rounded to tenths, e.g. 3.14159 s becomes 3.1.
    result->setProperty ("seconds", std::round (seconds * 10.0) / 10.0);

    // Messages that failed allocations typically leave on standard error.
    const auto outOfMemory = errors.contains ("bad_alloc") || errors.containsIgnoreCase ("out of memory")
                             || errors.contains ("Cannot allocate memory");

    if (timedOut)
    {
        result->setProperty ("status", "timed-out");
        result->setProperty ("reason", "still running after the time limit");
    }
    else if (WIFSIGNALED (waitStatus))
    {
        const auto signal = WTERMSIG (waitStatus);
        // The kernel ends a process it cannot give memory to with SIGKILL.
        result->setProperty ("status", outOfMemory || signal == SIGKILL ? "out-of-memory" : "crashed");
        result->setProperty ("signal", signalName (signal));
        result->setProperty ("reason", lastLines (errors, 3));
    }
    else if (WIFEXITED (waitStatus) && (WEXITSTATUS (waitStatus) == surveyProbeOutOfMemory || (outOfMemory && ! parsed.isObject())))
    {
        // Reached when the probe exited with surveyProbeOutOfMemory, or when it printed allocation
        // failures but no JSON object.
        result->setProperty ("status", "out-of-memory");
        result->setProperty ("reason", lastLines (errors, 3));
    }
    else if (! result->hasProperty ("status"))
    {
        // A process that ended without a status in its output; the code reported is -1 when the
        // wait status is not a normal exit.
        result->setProperty ("status", "crashed");
        result->setProperty ("reason", "ended with exit code " + juce::String (WIFEXITED (waitStatus) ? WEXITSTATUS (waitStatus) : -1)
                                           + " and no result: " + lastLines (errors, 3));
    }
    return kept;
}

bool runSurvey (const std::vector<SurveyCandidate>& candidates, const SurveyOptions& options, SurveyResultsFile& results)
{
    // Candidates whose key the results file already has are left out, which is how a resumed
    // survey continues where it stopped.
    std::vector<const SurveyCandidate*> toDo;
    for (const auto& candidate : candidates)
        if (results.done().count (candidate.key()) == 0)
            toDo.push_back (&candidate);

    // Reset so that a second survey in the same process is not stopped at once; the previous
    // handlers are kept to be restored at the end.
    interrupted = false;
    auto previousInt = std::signal (SIGINT, onInterrupt);
    auto previousTerm = std::signal (SIGTERM, onInterrupt);

    // A fresh temporary name, made into a folder for the children's output files and removed at
    // the end.
    const auto scratch = juce::File::createTempFile ("tavlin-survey");
    scratch.createDirectory();

    SurveyProgress progress (options.progress, toDo.size());
    std::vector<Child> running;
    size_t next = 0, started = 0;

    // Every result passes through here, so the file and the progress count stay in step.
    const auto record = [&] (const juce::var& result) {
        // A VST3 plug-in's maker is only known once loaded: the maker filter applies here.
        if (result["format"] == "vst3" && ! matchesAnyWildcard (result["maker"].toString(), options.makers))
            return;
        results.append (result);
        progress.ended (result);
    };

    // Runs until everything is started and reaped, or until a signal arrives.
    while (! interrupted && (next < toDo.size() || ! running.empty()))
    {
        // Fills free slots up to options.jobs; a skipped candidate takes no slot, and the loop
        // moves on to the next one.
        while (! interrupted && running.size() < (size_t) options.jobs && next < toDo.size())
        {
            const auto& candidate = *toDo[next++];
            if (candidate.skipReason.isNotEmpty())
            {
                auto* skipped = new juce::DynamicObject();
                for (auto [name, value] : { std::pair<const char*, juce::String> { "format", candidate.format },
                                            { "identifier", candidate.identifier }, { "name", candidate.name },
                                            { "maker", candidate.maker }, { "status", "skipped" }, { "reason", candidate.skipReason } })
                    skipped->setProperty (name, value);
                skipped->setProperty ("seconds", 0.0);
                record (juce::var (skipped));
                continue;
            }

            // Files are numbered by started children, so each child gets its own pair: 0.out and
            // 0.err, then 1.out and 1.err.
            Child child { candidate, -1, scratch.getChildFile (juce::String ((int) started) + ".out"),
                          scratch.getChildFile (juce::String ((int) started) + ".err"), juce::Time::getMillisecondCounter() };
            ++started;
            child.pid = spawn (options.probeArguments (candidate.identifier), child.output, child.errors, options.memoryMegabytes);
            // A failed fork becomes a result instead of ending the survey.
            if (child.pid < 0)
                record (surveyResultOfChild (candidate, 0, false, {}, "cannot start a child process", 0.0));
            else
                running.push_back (child);
        }

        // Polls each child without blocking; a reaped child's files are read, recorded and
        // deleted.
        for (auto it = running.begin(); it != running.end();)
        {
            int status = 0;
            const auto seconds = (juce::Time::getMillisecondCounter() - it->startMs) / 1000.0;
            if (::waitpid (it->pid, &status, WNOHANG) == it->pid)
            {
                record (surveyResultOfChild (it->candidate, status, it->timedOut, it->output.loadFileAsString(),
                                             it->errors.loadFileAsString(), seconds));
                it->output.deleteFile();
                it->errors.deleteFile();
                it = running.erase (it);
                continue;
            }
            // The group is killed once; the flag prevents a second kill and marks the eventual
            // result as timed-out.
            if (! it->timedOut && seconds > options.timeoutSeconds)
            {
                it->timedOut = true;
                ::kill (-it->pid, SIGKILL);
            }
            ++it;
        }

        // Shows the oldest running child's name.
        progress.draw (running.empty() ? juce::String() : running.front().candidate.name);
        // Poll pace: ends and time-outs are noticed about 20 ms after they happen, plus the loop's
        // own work.
        juce::Thread::sleep (20);
    }

    // After an interruption, the children still running are killed with their groups and waited
    // for, so none is left behind; their results are not recorded.
    for (auto& child : running)
    {
        ::kill (-child.pid, SIGKILL);
        int status = 0;
        ::waitpid (child.pid, &status, 0);
    }
    scratch.deleteRecursively();
    std::signal (SIGINT, previousInt);
    std::signal (SIGTERM, previousTerm);
    // False only when a signal stopped the loop.
    return ! interrupted;
}
