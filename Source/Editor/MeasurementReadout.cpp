/*
 * Turns the processor's latest latency measurement, gain-match limit and null-depth reading into
 * short label texts with longer tooltips, and keeps five labels and a polarity button in the post
 * window in step with them. The static describe functions are pure: they build Line values from
 * their arguments alone. refresh() gathers the processor's records and hands each Line to show().
 * layOut() places or hides the parts and remembers whether they are shown, and together with
 * refresh() it decides whether the polarity button is visible.
 */
#include "MeasurementReadout.h"
#include "SpotHelp.h"

#include "Core/LatencyResultText.h"
#include "Core/PluginProcessor.h"

#include <cmath>

namespace
{
using Line = MeasurementReadout::Line;

// Unscaled label text height; layOut multiplies it by the window scale, so at a scale of 2 the
// labels use an 18-unit font.
constexpr float fontHeight = 9.0f;
// Colour of any Line whose warning flag is set; show() draws the rest white.
const auto warningColour = juce::Colours::orange;

// Count with its unit, singular only for 1 and -1: 1 gives "1 sample", while 0 and 2 give "0
// samples" and "2 samples".
juce::String samples (int n)
{
    return juce::String (n) + (std::abs (n) == 1 ? " sample" : " samples");
}

juce::String decibels (float db)
{
    // Rounds to one decimal, so -3.46 becomes -3.5. A value such as -0.04 rounds to negative zero,
    // which compares equal to 0 and is replaced by 0, so the text reads "0.0 dB" without a sign.
    const auto rounded = std::round (db * 10.0f) / 10.0f;
    return juce::String (rounded == 0.0f ? 0.0f : rounded, 1) + " dB";
}

juce::String depth (float db)
{
    // Depths at or below the meter's exact threshold print as "exact" instead of a number of
    // decibels.
    return db <= NullDepthMeter::exactDb ? juce::String ("exact") : decibels (db);
}
} // namespace

// Builds the status and polarity lines from one result. A line with nothing to say stays a
// default, empty Line, and show() then clears its label; the output depends only on the three
// arguments, so calling it on every tick is harmless.
MeasurementReadout::LatencyLines MeasurementReadout::describe (const LatencyResult& r, int usedLatency, bool phaseInvertOn)
{
    LatencyLines lines;

    // No measurement yet: both lines stay empty and no fix is offered.
    if (r.outcome == LatencyResult::none)
        return lines;

    if (! LatencyResultText::isUsable (r))
    {
        const auto reason = LatencyResultText::cannotMeasureReason (r);
        // Any unusable outcome other than out of range or no correlation is shown as an unclear
        // right channel.
        const auto shortReason = r.outcome == LatencyResult::outOfRange      ? "out of range"
                                 : r.outcome == LatencyResult::noCorrelation ? "no correlation"
                                                                             : "right channel unclear";
        const auto detail = "The last measurement gave no latency: " + reason + ". The latency in use stays "
                          + samples (usedLatency) + ".";
        // Both lines carry the same detail and warn, since neither latency nor polarity could be
        // read; usedLatency is only reported, never changed here.
        lines.status = { shortReason, detail, true };
        lines.polarity = { "L in use kept", detail, true };
        return lines;
    }

    // For stereo results the weaker channel decides: left 0.99 and right 0.97 give an agreement of
    // 0.97.
    const auto agreement = r.stereo != 0 ? std::min (r.confidenceLeft, r.confidenceRight) : r.confidenceLeft;
    const auto confidence = "Confidence: " + (r.stereo != 0 ? "left " + LatencyResultText::percent (r.confidenceLeft) + ", right "
                                                                  + LatencyResultText::percent (r.confidenceRight)
                                                            : LatencyResultText::percent (r.confidenceLeft))
                          + " of the estimates agree.";

    // Differing channels always warn and name both latencies; otherwise a status appears only
    // below 99.5 per cent agreement, so a near-unanimous result leaves the status line empty.
    if (r.channelsDiffer())
        lines.status = { "L " + juce::String (r.left) + " / R " + juce::String (r.right),
                         "The channels differ: left " + samples (r.left) + ", right " + samples (r.right) + ". " + confidence,
                         true };
    else if (agreement < 0.995f)
        lines.status = { LatencyResultText::percent (agreement) + " agree", confidence, false };

    const auto left = LatencyResultText::polarityOf (r.phaseLeft);
    // A mono result reuses the left polarity for the right, so it never reads as differing.
    const auto right = r.stereo != 0 ? LatencyResultText::polarityOf (r.phaseRight) : left;
    // Inversion of either channel counts; for mono only the left phase is checked.
    const auto inverted = LatencyResult::isInverted (r.phaseLeft) || (r.stereo != 0 && LatencyResult::isInverted (r.phaseRight));

    // Normal polarity on both sides leaves the polarity line empty and never offers the fix.
    if (left == "normal" && right == "normal")
        return lines;

    const auto both = left == right;
    const auto polarityDetail = "Polarity of the processed signal: " + (both ? left : "left " + left + ", right " + right) + ". ";
    juce::String text = both ? left : juce::String ("differs L / R");

    // A shared rotation is shortened to the word after "by " plus an appended unit character: a
    // description starting "phase rotated by 45 " becomes "rotated 45" followed by that character.
    if (both && left.startsWith ("phase rotated by "))
        text = "rotated " + left.fromFirstOccurrenceOf ("by ", false, false).upToFirstOccurrenceOf (" ", false, false)
             + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));

    // Three cases. Inverted with the window's phase invert on needs no action and does not warn.
    // Inverted with it off warns and offers the button. Any other non-normal polarity warns
    // without the button, which cannot help.
    if (inverted && phaseInvertOn)
        lines.polarity = { text + juce::String (juce::CharPointer_UTF8 (", \xc3\x98 on")),
                           polarityDetail + "The window's phase invert turns it back.", false };
    else if (inverted)
        lines.polarity = { text, polarityDetail + "The button beside the phase invert sets it, and the difference nulls.", true };
    else
        lines.polarity = { text, polarityDetail + "An all-pass chain rotates the phase; the difference does not null deeply.", true };

    // Read by refresh(), which shows the button only while the readout itself is shown.
    lines.offerPolarityFix = inverted && ! phaseInvertOn;
    return lines;
}

MeasurementReadout::Line MeasurementReadout::describeGainMatch (bool limitReached, float unlimitedDb)
{
    // Below the limit the gain line stays empty and its label is cleared.
    if (! limitReached)
        return {};

    return { "limit: " + decibels (unlimitedDb),
             "The gain match reached its limit of 10 dB: the levels differ by " + decibels (unlimitedDb)
                 + ". Set the rest with the gain knobs or in the chain.",
             true };
}

std::pair<Line, Line> MeasurementReadout::describeNull (const NullDepthMeter::Reading& reading)
{
    // Without a valid reading both null lines are empty.
    if (! reading.valid)
        return {};

    const juce::String detail = "Null depth: how far the aligned difference lies below the processed signal, "
                                "with the gains at 0 dB (raw) and with the gain match's gains and the phase invert "
                                "(matched). Lower is closer to the bypassed signal.";
    return { { "null " + depth (reading.rawDb), detail, false }, { "matched " + depth (reading.matchedDb), detail, false } };
}

//==============================================================================
MeasurementReadout::MeasurementReadout (TavlinAudioProcessor& owner, SpotHelpViewIF& help)
    : processor (owner), spotHelp (help), nullDepthReading (std::make_unique<NullDepthReading> (owner))
{
    // Every label reports its tooltip to the spot help while hovered and clears it on exit, so the
    // spot help shows the detail of the label under the mouse.
    for (auto* label : { &status, &polarity, &gainLimit, &nullRaw, &nullMatched })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setBorderSize ({});
        label->setMinimumHorizontalScale (1.0f);
        label->onHover = [this, label] (bool inside) { spotHelp.setSpotHelpMessage (inside ? label->getTooltip() : juce::String()); };
    }

    // Runs after the loop above and overrides its centred justification for the two null lines
    // only.
    for (auto* label : { &nullRaw, &nullMatched })
        label->setJustificationType (juce::Justification::centredLeft);

    // Names for accessibility and for the Standalone program's report of its controls.
    status.setName ("latency status");
    polarity.setName ("polarity");
    gainLimit.setName ("gain match limit");
    nullRaw.setName ("null depth");
    nullMatched.setName ("null depth matched");

    fixPolarity.setTooltip ("Sets the phase invert, so that the difference of an inverting chain nulls.");
    // Sets the processor's phase invert directly, then refreshes. With the invert on, describe no
    // longer offers the fix, so the button hides at once. If tryRead fails because the result is
    // being written, the next tick hides it.
    fixPolarity.onClick = [this]
    {
        processor.parameters.phaseInvert = true;
        if (onPolarityFixed)
            onPolarityFixed();
        refresh();
    };
}

MeasurementReadout::~MeasurementReadout() = default;

void MeasurementReadout::addTo (juce::Component& window)
{
    for (auto* c : std::initializer_list<juce::Component*> { &status, &polarity, &gainLimit, &nullRaw, &nullMatched })
        window.addAndMakeVisible (c);

    // Added hidden: only layOut and refresh make the button visible, and only while a fix is
    // offered.
    window.addChildComponent (fixPolarity);
}

void MeasurementReadout::layOut (float s, bool shouldShow)
{
    shown = shouldShow;
    const auto t = juce::AffineTransform::scale (s);
    // Each part is given by its size and centre in unscaled grid units, then scaled. At s = 2,
    // status is 96 by 10 centred on (90, 248), so it spans x 42 to 138 and y 243 to 253, which
    // becomes x 84 to 276 and y 486 to 506. Hidden parts get empty bounds.
    const auto place = [&t, shouldShow] (juce::Component& c, float w, float h, float cx, float cy)
    {
        // Edges rounded, not widened: neighbours one unit apart stay apart at every scale.
        c.setBounds (shouldShow ? juce::Rectangle<float> (w, h).withCentre ({ cx, cy }).transformedBy (t).toNearestIntEdges()
                                : juce::Rectangle<int>());
    };

    // Between the two branches under the stopwatch, under the gain match, and right of the
    // output line above the mute button.
    place (status, 96, 10, 90, 248);
    place (polarity, 96, 10, 90, 259);
    place (gainLimit, 78, 10, 90, 312);
    place (fixPolarity, 36, 12, 68, 326);
    place (nullRaw, 80, 10, 138, 356);
    place (nullMatched, 80, 10, 138, 367);

    for (auto* label : { &status, &polarity, &gainLimit, &nullRaw, &nullMatched })
        label->setFont (juce::Font (fontHeight * s));

    // Uses the offerFix of the last refresh, so showing the readout again brings back the button
    // without waiting for a tick.
    fixPolarity.setVisible (shown && offerFix);
}

void MeasurementReadout::refresh()
{
    LatencyResult result;
    // A failed read updates nothing, so every label keeps its previous text.
    if (! processor.latencyResult.tryRead (result))
        return; // being written: the next tick reads it

    const auto& p = processor.parameters;
    const auto lines = describe (result, p.usedLatency, p.phaseInvert);
    show (status, lines.status);
    show (polarity, lines.polarity);
    show (gainLimit, describeGainMatch (processor.gainMatchLimitReached.load(), processor.gainMatchUnlimitedDb.load()));

    // Both null lines come from one reading, so raw and matched describe the same moment.
    const auto [raw, matched] = describeNull (processor.nullDepth.read());
    show (nullRaw, raw);
    show (nullMatched, matched);

    offerFix = lines.offerPolarityFix;
    fixPolarity.setVisible (shown && offerFix);
}

void MeasurementReadout::show (ReadoutLabel& label, const Line& line)
{
    // Text and tooltip are set only when they change, so a refresh on every tick leaves unchanged
    // labels alone.
    if (label.getText() != line.text)
        label.setText (line.text, juce::dontSendNotification);

    if (label.getTooltip() != line.detail)
        label.setTooltip (line.detail);

    // The colour is reapplied on every call, so a line that stops warning turns white again.
    label.setColour (juce::Label::textColourId, line.warning ? warningColour : juce::Colours::white);
}
