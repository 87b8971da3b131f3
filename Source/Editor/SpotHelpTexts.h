/*
 * Keeps every hover text as an inline constexpr string, so one definition is shared by every file
 * that includes the header. A control hands its constant to the spot-help panel, which wraps it to
 * the panel's width. The panel shows each text as written.
 */
#pragma once

// The hover texts of the window's controls, as the spot-help panel shows them.
namespace SpotHelpTexts
{
inline constexpr const char* instanceType = "Switch between pre and post instance type. Pre instance is placed before the plugins to be tesed. Post instance is placed after them.";
inline constexpr const char* group = "Pair of the pre and post instances are identifed by the group number. In case you put multiple pair of pre and post instances within a single DAW project, specify differnt group numbers for differnt pairs.";
inline constexpr const char* connection = "Connection status between the pre and post instances. Confirm that the status is 'Connected' when to use Tavlin plugin.";
// Several sentences long; the multi-line, word-wrapping panel lays it out over as many lines as
// its width needs.
inline constexpr const char* latencyCorrection = "Perform latency compensation of the plugins. When a plugin is newly added or removed, you need to redo latency compensation. Usually, this process works without issues, but depending on the effect of the plugins, estimation errors may occasionally occur. In such cases, it is recommended to enable the bypass function within the plugins to be tested (i.e., not the DAW's plugin bypass feature), perform latency compensation, and then deactivate the bypassing.";
inline constexpr const char* matchGain = "Perform level matching to ensure fair comparison of plugin effects. It's advisable to align the levels when comparing plugin effects. By default, level matching is done by listening the input signal for several seconds.  In 'Contiguous' mode, the input signal is continuously monitored. You can also choose whether to apply the result of level matching to the processed signal or the bypassed signal.";
// The trailing spaces here and in the next texts are shown as written.
inline constexpr const char* bypassGain = "This is the gain control for the bypassed signal. ";
inline constexpr const char* processedGain = "This is the gain control for the processed signal. ";
inline constexpr const char* phaseInvert = "Phase inversion. ";
inline constexpr const char* mute = "Mute button for the output signal. ";
// The embedded newlines make the multi-line panel show one option per line, after the heading
// sentence.
inline constexpr const char* channel = "Output channel selection. \nNo selection : Original channel\nL : Left\nR : Right\nM : Mid\nS : Side";
// Four entries, in the order spectrum, oscilloscope, frequency response, dynamics. Any index into
// it must stay within these four.
inline constexpr const char* modes[] = {
    "Spectrum Analyzer: Analyze the spectrum of both bypassed and processed signals as well as the difference between them.",
    "Oscilloscope: Analyze the time-versus-level waveform of bypassed and processed signals, as well as the differences between them.",
    "Frequency Response: Analyze the gain and phase changes caused by the plugins under test to understand their frequency response.",
    "Dynamics Test: Analyze the behavior of dynamic effects or non-linear effects such as compressors, limiters, saturators, or distortions."
};

// Diagram elements; the output switch's text follows the output mode (1 select, 2 mix, 3 difference).
inline constexpr const char* outputSelect = "Output switch : select bypassed or processed signal for output. You can use this switch to compare the bypassed and processed signals. It is good to compare with level matched state. You can choose other output switching : select or mix from context menu.";
// Each of the three output texts names the two other switchings that the context menu offers.
inline constexpr const char* outputDifference = "Output is the difference between the bypassed and processed signals. You can choose other output switching : select or mix from context menu.";
inline constexpr const char* outputMix = "Output is the mix of the bypassed and processed signals. You can choose other output switching : select or difference from context menu.";
// Unlike the output texts, the input switch and generator texts do not change with any mode.
inline constexpr const char* inputSwitch = "Input Switch : Switch between input data and signal generator.";
inline constexpr const char* generator = "Edit signal generator.";
} // namespace SpotHelpTexts
