/*
 * Turns the words after "survey" into a SurveyOptions, rejecting anything it cannot use through
 * OptionText::fail; also builds the argument list a child gets to measure one plug-in, and holds
 * the help text. parse reads each option in turn and checks its range as it goes, then checks the
 * combinations once every option is known, so the order in which options are given never matters
 * for those checks.
 */
#include "SurveyOptions.h"

#include "OptionText.h"

namespace
{
using OptionText::fail;
using OptionText::nextValue;
} // namespace

SurveyOptions SurveyOptions::parse (const juce::StringArray& arguments)
{
    SurveyOptions options;

    // Value ranges are enforced as each value is read: rate 8000 to 384000 Hz, block 1 to 8192,
    // duration 0.5 to 3600 s, timeout 1 to 86400 s, memory 256 up to 1 << 20 MB, jobs 1 to 256. A
    // repeated single-value option keeps its last value, while the filters and --report
    // accumulate.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        // Help only sets a flag and the loop goes on, so a bad option given beside --help still
        // fails.
        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (arg == "--format")
        {
            // Lowercased before the check, so LV2 is accepted, and addIfNotAlreadyThere keeps
            // --format lv2 --format LV2 from listing lv2 twice.
            const auto format = nextValue (arguments, i, arg).toLowerCase();
            if (format != "lv2" && format != "vst3")
                fail ("--format must be lv2 or vst3, got \"" + format + "\"");
            options.formats.addIfNotAlreadyThere (format);
        }
        else if (arg == "--uri" || arg == "--path")
            options.identifiers.add (nextValue (arguments, i, arg));
        else if (arg == "--maker")
            options.makers.add (nextValue (arguments, i, arg));
        else if (arg == "--name")
            options.names.add (nextValue (arguments, i, arg));
        else if (arg == "--lv2-path")
            options.lv2Path = nextValue (arguments, i, arg);
        else if (arg == "--shard")
        {
            // K/N, 1-based as given. For "3/8" the count is read first, 8, because it bounds the
            // index: K must lie in 1..8, and shardIndex becomes 3 - 1 = 2. A value without '/' is
            // refused before either half is read.
            const auto shard = nextValue (arguments, i, arg);
            if (! shard.containsChar ('/'))
                fail ("--shard expects K/N, got \"" + shard + "\"");
            options.shardCount = OptionText::integer (shard.fromFirstOccurrenceOf ("/", false, false), arg, 1, 100000);
            options.shardIndex = OptionText::integer (shard.upToFirstOccurrenceOf ("/", false, false), arg, 1, options.shardCount) - 1;
        }
        else if (arg == "-r" || arg == "--rate")
            options.sampleRate = OptionText::number (nextValue (arguments, i, arg), arg, 8000.0, 384000.0);
        else if (arg == "-b" || arg == "--block")
            options.blockSize = OptionText::integer (nextValue (arguments, i, arg), arg, 1, 8192);
        else if (arg == "-d" || arg == "--duration")
            options.durationSeconds = OptionText::number (nextValue (arguments, i, arg), arg, 0.5, 3600.0);
        else if (arg == "--timeout")
            options.timeoutSeconds = OptionText::number (nextValue (arguments, i, arg), arg, 1.0, 86400.0);
        else if (arg == "--memory")
            options.memoryMegabytes = OptionText::integer (nextValue (arguments, i, arg), arg, 256, 1 << 20);
        else if (arg == "-j" || arg == "--jobs")
            options.jobs = OptionText::integer (nextValue (arguments, i, arg), arg, 1, 256);
        else if (arg == "-o" || arg == "--results")
            options.resultsFile = nextValue (arguments, i, arg);
        else if (arg == "--resume")
            options.resume = true;
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--no-progress")
            options.progress = false;
        else if (arg == "--report")
            options.reportFrom.add (nextValue (arguments, i, arg));
        else if (arg == "--markdown")
            options.markdownFile = nextValue (arguments, i, arg);
        else if (arg == "--html")
            options.htmlFile = nextValue (arguments, i, arg);
        else if (arg == "--probe")
            options.probe = nextValue (arguments, i, arg);
        else
            fail ("unknown survey option \"" + arg + "\" (see tavlin-chain survey --help)");
    }

    // An empty -o value would leave no file to append results to.
    if (options.resultsFile.isEmpty())
        fail ("--results needs a file name");
    // --report only reads result files, so --list and --resume, which belong to a survey run, are
    // refused with it.
    if (! options.reportFrom.isEmpty() && (options.list || options.resume))
        fail ("--report makes a report from existing results; leave out --list and --resume");
    // A report run with no output file would produce nothing.
    if (! options.reportFrom.isEmpty() && options.markdownFile.isEmpty() && options.htmlFile.isEmpty())
        fail ("--report needs --markdown FILE or --html FILE");

    return options;
}

// Carries only what shapes one measurement: rate, block, duration and any extra LV2 folders, plus
// --no-progress. Filters, jobs, timeout, memory and the results file stay with the parent. It
// starts with "survey" so the child runs this same command, where --probe sends it straight to
// runSurveyProbe.
juce::StringArray SurveyOptions::probeArguments (const juce::String& identifier) const
{
    juce::StringArray arguments { "survey", "--probe", identifier, "--rate", juce::String (sampleRate), "--block",
                                  juce::String (blockSize), "--duration", juce::String (durationSeconds), "--no-progress" };
    // Added only when set, so the child never receives an empty folder list.
    if (lv2Path.isNotEmpty())
        arguments.addArray ({ "--lv2-path", lv2Path });
    return arguments;
}

// The defaults quoted here (48000 Hz, 512 frames, 5 s, 180 s, 4096 MB, one job, survey.jsonl)
// repeat the initialisers in SurveyOptions and must be changed together with them.
juce::String SurveyOptions::helpText()
{
    return R"(tavlin-chain survey: the latency report card of every installed plug-in.

Measures each installed LV2 and VST3 plug-in that has audio inputs and outputs, in its default
state, as the null test of tavlin-chain does (noise; mono plug-ins one instance per channel):
the latency it reports beside the latency measured per channel, polarity, confidence, the null
depth raw and after the gain match, the gain and the real-time factor. Each plug-in runs in a
child process of its own with a time and a memory limit, so that one that crashes or hangs never
stops the survey.

Usage:
  tavlin-chain survey [options]
  tavlin-chain survey --report RESULTS.jsonl [--report MORE.jsonl]... --markdown FILE --html FILE

Which plug-ins (filters may repeat; all kinds given must match):
      --format lv2|vst3   only this format
      --uri GLOB          the LV2 URI or VST3 bundle path matches (* and ?); --path is the same
      --maker GLOB        the maker matches, any case
      --name GLOB         the name matches, any case
      --shard K/N         only share K of N (1 <= K <= N): the same plug-in always falls in the
                          same share, so N machines running shares 1/N to N/N cover everything
                          once and their result files make one report
      --list              print the plug-ins that would be measured and stop
      --lv2-path DIRS     also search these LV2 folders (separated by ':' or ';')

How:
  -j, --jobs N            plug-ins measured at the same time (default 1)
      --timeout SECONDS   a plug-in still running then is stopped as timed out (default 180)
      --memory MB         address-space limit of each child (default 4096)
  -r, --rate HZ           sample rate (default 48000)
  -b, --block FRAMES      block size, 1 to 8192 (default 512)
  -d, --duration SECONDS  listening time of the null test (default 5)

Results:
  -o, --results FILE      JSON Lines, one line per plug-in written as it ends (default
                          survey.jsonl); an existing file is only continued with --resume
      --resume            skip the plug-ins FILE already has and append the others
      --markdown FILE     a report in Markdown at the end
      --html FILE         a self-contained HTML page at the end (sortable table)
      --report RESULTS    make the reports from result files instead of surveying
      --no-progress       plain lines instead of the progress bar

Statuses: measured, cannot-measure (with the reason), failed-to-load, crashed (with the signal),
timed-out, out-of-memory, skipped (no audio input or output, instrument).

Exit codes: 0 done (whatever the plug-ins did), 2 bad option, 5 the survey itself failed.
)";
}
