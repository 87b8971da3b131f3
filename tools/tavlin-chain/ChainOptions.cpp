/*
 * Turns the command line into a ChainOptions value in one pass over the arguments, in order. Each
 * option reads its value with nextValue, passing the loop index along, and numbers go through
 * OptionText with their allowed range. Any bad value or unknown option ends the parse through
 * fail, which the declaration of parse documents as a ChainError of kind usage. The oscilloscope
 * and PNG options are tried last, in parseScopeOption. Rules that tie options together are checked
 * only after the loop, so they hold whatever order the options came in. argumentFromBytes turns
 * raw argument bytes into text before the parse, and helpText holds the usage text.
 */
#include "ChainOptions.h"

#include "ChainError.h"
#include "OptionText.h"

#include <limits>

namespace
{
using OptionText::fail;
using OptionText::nextValue;

// Both wrappers pass the option's own name to OptionText, so a rejected value is reported against
// the option that carried it.
double parseNumber (const juce::String& text, const juce::String& option, double low, double high)
{
    return OptionText::number (text, option, low, high);
}

int parseInteger (const juce::String& text, const juce::String& option, int low, int high)
{
    return OptionText::integer (text, option, low, high);
}

// The oscilloscope's settings; false when `arguments[index]` is none of them.
bool parseScopeOption (ChainOptions& options, const juce::StringArray& arguments, int& index)
{
    // arguments[index] is the option name; each branch below reads its value through nextValue
    // with the same index.
    const auto arg = arguments[index];

    // Accepts 0.001 to 6 seconds; the default 0 left in ChainOptions stands for the analysis
    // mode's own range.
    if (arg == "--range")
        options.scopeRangeSec = parseNumber (nextValue (arguments, index, arg), arg, 0.001, 6.0);
    else if (arg == "--trigger")
    {
        const auto name = nextValue (arguments, index, arg);
        // The names are counted from 1: "none" stores 1, "up" 2, "down" 3 and "first-nonzero" 4.
        // An unknown name gives indexOf -1, plus 1 makes 0, which the next line rejects. This
        // keeps 0 free to mean the mode's own trigger.
        options.scopeTrigger = juce::StringArray ({ "none", "up", "down", "first-nonzero" }).indexOf (name) + 1;
        if (options.scopeTrigger == 0)
            fail ("--trigger must be none, up, down or first-nonzero, got \"" + name + "\"");
    }
    else if (arg == "--threshold")
    {
        options.scopeThreshold = parseNumber (nextValue (arguments, index, arg), arg, -1.0, 1.0);
        // The flag is needed because 0.0 is a valid threshold, so the value alone cannot show
        // whether --threshold was given.
        options.scopeThresholdGiven = true;
    }
    else if (arg == "--csv")
        options.csvFile = nextValue (arguments, index, arg);
    else if (arg == "--png")
        options.pngFile = nextValue (arguments, index, arg);
    else if (arg == "--png-size")
    {
        // "1200x600" splits at the first x into width "1200" (200 to 4000) and height "600" (150
        // to 4000). With no x the whole text becomes the width and the height text is empty, which
        // goes to parseInteger as it is.
        const auto size = nextValue (arguments, index, arg);
        options.pngWidth = parseInteger (size.upToFirstOccurrenceOf ("x", false, false), arg, 200, 4000);
        options.pngHeight = parseInteger (size.fromFirstOccurrenceOf ("x", false, false), arg, 150, 4000);
    }
    else if (arg == "--png-scale")
        options.pngScalePercent = parseInteger (nextValue (arguments, index, arg), arg, 100, 200);
    else
        return false;

    // True tells parse that the option was taken, so only names that neither parser knows reach
    // the "unknown option" error.
    return true;
}
} // namespace

ChainOptions ChainOptions::parse (const juce::StringArray& arguments)
{
    // Starts from the member defaults in ChainOptions: noise, 48000 Hz, block 512, two channels,
    // five seconds.
    ChainOptions options;

    // A repeated scalar option overwrites the earlier value, while each --plugin appends, so the
    // chain runs in command-line order.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (arg == "--version")
            options.version = true;
        else if (arg == "-p" || arg == "--plugin")
            options.plugins.push_back ({ nextValue (arguments, i, arg), {} });
        else if (arg == "-s" || arg == "--set")
        {
            // --set always applies to the most recent --plugin, hence the empty check first.
            // "Gain=-6" gives name "Gain" and value "-6". "a=b=c" splits at the first = into "a"
            // and "b=c". Both parts are trimmed. An empty value is accepted; only an empty name is
            // rejected.
            const auto setting = nextValue (arguments, i, arg);
            if (options.plugins.empty())
                fail ("--set must follow the --plugin it applies to");
            if (! setting.contains ("=") || setting.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
                fail ("--set expects NAME=VALUE, got \"" + setting + "\"");
            options.plugins.back().settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                                          setting.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "-i" || arg == "--input")
            options.inputFile = nextValue (arguments, i, arg);
        else if (arg == "--signal")
        {
            options.signal = nextValue (arguments, i, arg);
            if (options.signal != "noise" && options.signal != "music")
                fail ("--signal must be noise or music, got \"" + options.signal + "\"");
        }
        else if (arg == "-r" || arg == "--rate")
        {
            // The flag records an explicit --rate, since 48000 is also the default. It lets the
            // caller tell whether an input file's own rate should be used.
            options.sampleRate = parseNumber (nextValue (arguments, i, arg), arg, 8000.0, 384000.0);
            options.sampleRateGiven = true;
        }
        else if (arg == "-b" || arg == "--block")
            options.blockSize = parseInteger (nextValue (arguments, i, arg), arg, 1, ChainOptions::maxBlockSize);
        else if (arg == "-c" || arg == "--channels")
            options.numChannels = parseInteger (nextValue (arguments, i, arg), arg, 1, 2);
        else if (arg == "-d" || arg == "--duration")
            options.durationSeconds = parseNumber (nextValue (arguments, i, arg), arg, 0.5, 3600.0);
        else if (arg == "--group")
            options.group = parseInteger (nextValue (arguments, i, arg), arg, 1, 8) - 1;
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--json")
            options.json = true;
        else if (arg == "--no-progress")
            options.progress = false;
        else if (arg == "--tavlin")
            options.tavlinBinary = nextValue (arguments, i, arg);
        else if (arg == "--tavlin-latency")
            options.tavlinLatency = parseInteger (nextValue (arguments, i, arg), arg, 0, 10 * 384000);
        else if (arg == "--tavlin-latency-right")
            options.tavlinLatencyRight = parseInteger (nextValue (arguments, i, arg), arg, 0, 10 * 384000);
        else if (arg == "--analysis")
        {
            options.analysis = nextValue (arguments, i, arg);
            if (! juce::StringArray ({ "spectrum", "response", "scope", "dynamics" }).contains (options.analysis))
                fail ("--analysis must be spectrum, response, scope or dynamics, got \"" + options.analysis + "\"");
        }
        else if (arg == "--fft-size")
        {
            // Two checks: 3000 is within range but fails the power-of-two test, while 4096 passes
            // both. Until this option is given, fftSize stays 0, the analysis's own default.
            options.fftSize = parseInteger (nextValue (arguments, i, arg), arg, 256, 32768);
            if (! juce::isPowerOfTwo (options.fftSize))
                fail ("--fft-size must be a power of two, got " + juce::String (options.fftSize));
        }
        else if (! parseScopeOption (options, arguments, i))
            fail ("unknown option \"" + arg + "\" (see --help)");
    }

    // fftSize above 0 can only come from --fft-size, because the default is 0. --range, --trigger
    // and --threshold are not checked here and are taken without --analysis.
    if ((options.fftSize > 0 || options.csvFile.isNotEmpty()) && options.analysis.isEmpty())
        fail ("--fft-size and --csv belong to an --analysis run");
    if (options.pngFile.isNotEmpty() && options.analysis.isEmpty())
        fail ("--png belongs to an --analysis run");
    // The two ways of running the pair exclude each other, so giving both is a usage error rather
    // than a silent choice.
    if (options.analysis.isNotEmpty() && options.tavlinBinary.isNotEmpty())
        fail ("--analysis runs the pair in this tool; leave out --tavlin");

    return options;
}

juce::String ChainOptions::helpText()
{
    // The ranges and defaults in this text repeat the limits in parse and the defaults in
    // ChainOptions, so a change to either must be made here too.
    return R"(tavlin-chain: measure a plug-in chain with a Tavlin pair, offline.

Runs what a user does in a host with a Tavlin pre instance before the chain and a post
instance after it: pair, "Latency Correction", "Match Gain", listen to the difference.
Reports the measured latency beside the latency the plug-ins report, the null depth of the
aligned difference, the gain match and the processing cost.

Usage:
  tavlin-chain [options] [--plugin ID [--set NAME=VALUE]...]...
  tavlin-chain survey [options]   measure every installed plug-in (see survey --help)

Chain (in order; without --plugin a built-in reference chain runs: a 480-sample delay and a
+6 dB peak at 1 kHz):
  -p, --plugin ID         an LV2 plug-in URI or a VST3 bundle path
  -s, --set NAME=VALUE    parameter of the preceding --plugin, by name or symbol; numbers in
                          the parameter's own unit, or an item's label

Signal:
  -i, --input FILE        a WAV (or other audio) file, looped; its rate is used unless --rate
      --signal KIND       noise (default) or music (tones, noise and level changes)
  -r, --rate HZ           sample rate (default 48000)
  -b, --block FRAMES      block size, 1 to 131072 (default 512)
  -c, --channels N        1 or 2 (default 2); mono plug-ins run one instance per channel
  -d, --duration SECONDS  listening time for the null measurement (default 5)
      --group N           Tavlin group 1 to 8 (default 1)

Output:
      --json              machine-readable result on standard output
      --no-progress       no progress bar (it is off anyway when stderr is not a terminal)
      --list              list the installed LV2 and VST3 plug-ins and exit
      --version           print the version and exit
  -h, --help              print this text and exit

Analysis (instead of the null test, after the latency correction):
      --analysis KIND     spectrum: averaged spectra of the processed (A) and bypassed (B)
                          signal and their difference, over --duration seconds of the signal;
                          response: gain and phase of the chain, measured with the impulse
                          train the pre instance plays in Frequency Response mode;
                          scope: capture the A and B waveforms of the input signal as the
                          oscilloscope does; dynamics: the pre instance plays the Dynamics
                          Test burst (1 kHz, 2 s full level, 2 s at -6 dB, 2 s silence) and the
                          report gives each step's input and output level and the time the
                          gain takes to settle within 1 dB after the step up (attack) and the
                          step down (release)
      --fft-size N        spectrum and response: 256 to 32768, a power of two (default 4096
                          spectrum, 32768 response)
      --range SECONDS     scope and dynamics: capture length, 0.001 to 6 (default 0.1 for
                          scope, 6 for dynamics)
      --trigger MODE      scope: none, up, down or first-nonzero, on B left (default none)
      --threshold X       scope: level of the up and down triggers (default 0.25)
      --csv FILE          spectrum and response: the per-bin table ("-" writes it to standard
                          output and the report to standard error); scope and dynamics: the
                          captured waveforms to FILE and the envelope bins to FILE's name with
                          -envelope.csv
      --png FILE          the picture the window shows for the analysis, as a PNG
      --png-size WxH      its size in window pixels (default 1000x500)
      --png-scale PERCENT the window's zoom, 100 to 200 (default 100); the PNG grows with it

Shipped binary:
      --tavlin ID         host the built Tavlin (VST3 bundle path or LV2 URI) twice, as pre and
                          post around the chain, configured through their state documents; the
                          post measures the latency with "Latency Correction"
      --tavlin-latency N  latency the post instance applies instead of measuring
      --tavlin-latency-right N
                          the right channel's latency, when it differs from the left's

Exit codes: 0 done, 2 bad option, 3 plug-in problem, 4 unusable input file, 5 run failed.
)";
}

juce::String ChainOptions::argumentFromBytes (const char* bytes, size_t length)
{
    // The length is checked against the int limit before it is cast, because the framework's
    // functions take int lengths and a longer argument would wrap to a wrong length. Bytes that
    // are not valid UTF-8 are rejected as a usage error before any string is built from them.
    if (length > (size_t) std::numeric_limits<int>::max() || ! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
        throw ChainError (ChainError::usage, "an argument is not valid UTF-8 text");

    return juce::String::fromUTF8 (bytes, (int) length);
}
