/*
 * Runs the chain tool's survey command and checks what it writes. It writes one JSON line per
 * plug-in to a results file, a listing that can be split into shards, and Markdown and HTML
 * reports built from a results file. Fixture plug-ins that crash, hang, fail to load, lack audio
 * input or misreport latency show that each ends with its own status while the survey goes on.
 * Installed plug-ins are checked against the peak of each one's impulse response when hosted
 * alone. Every scratch file sits in a "survey" folder under the temporary home.
 */
#include "ChainToolRunner.h"
#include "SoloPlugin.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

// `tavlin-chain survey` over small LV2 plug-ins made to misbehave (tests/fixtures/survey-plugins)
// and over installed ones.

namespace
{
// Only the folder is created; the file itself is neither created nor removed, so each caller
// deletes or overwrites it first.
juce::File scratchFile (const juce::String& name)
{
    const auto folder = juce::File (tavlin::test::temporaryHome()).getChildFile ("survey");
    folder.createDirectory();
    return folder.getChildFile (name);
}

/** The survey's results by identifier; each plug-in must appear once. */
std::map<juce::String, juce::var> resultsIn (const juce::File& file)
{
    // Each non-empty line is parsed as one JSON object and filed under its "identifier"; on a
    // repeat the failure is recorded and the later line replaces the earlier one.
    std::map<juce::String, juce::var> byIdentifier;
    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        // Blank lines, such as the one after the final newline, are skipped rather than read as
        // results.
        if (line.isEmpty())
            continue;
        const auto result = juce::JSON::parse (line);
        const auto identifier = result["identifier"].toString();
        EXPECT_EQ (byIdentifier.count (identifier), 0u) << identifier << " appears twice";
        byIdentifier[identifier] = result;
    }
    return byIdentifier;
}

ChainToolRun survey (const juce::StringArray& arguments)
{
    // Points the survey at the fixture plug-ins' LV2 path, ahead of the test's own arguments.
    juce::StringArray all { "survey", "--lv2-path", SURVEY_FIXTURES_LV2 };
    all.addArray (arguments);
    return runChainTool (all);
}

TEST (Survey, EachMisbehavingPluginEndsWithItsOwnStatusAndTheSurveyGoesOn)
{
    const auto file = scratchFile ("fixtures.jsonl");
    // Deleted first because the survey refuses to write over an existing results file unless told
    // to resume.
    file.deleteFile();
    // Two jobs run at once, so the hanging fixture must be ended by the time limit while the
    // others still finish.
    const auto run = survey ({ "--uri", "urn:tavlin-test:*", "--format", "lv2", "--timeout", "8", "-j", "2",
                               "--duration", "1", "--results", file.getFullPathName() });
    // Exit code 0 even though plug-ins crashed or hung: a failing plug-in is a result, not a
    // failure of the survey.
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    struct Outcome
    {
        const char* uri;
        const char* status;
        const char* detail; // the signal, or a piece of the reason
    };
    // The detail is looked for in signal and reason joined by a space, so "SIGSEGV" can come from
    // the signal and the rest from the reason; the liar's empty detail matches any result.
    const Outcome expected[] = { { "urn:tavlin-test:crash", "crashed", "SIGSEGV" },
                                 { "urn:tavlin-test:hang", "timed-out", "time limit" },
                                 { "urn:tavlin-test:broken", "failed-to-load", "cannot load" },
                                 { "urn:tavlin-test:source", "skipped", "no audio input" },
                                 { "urn:tavlin-test:liar", "measured", "" } };

    const auto results = resultsIn (file);
    // Exactly five results: the wildcard URI must pick up each fixture and nothing else.
    EXPECT_EQ (results.size(), std::size (expected));
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.uri);
        // Asserted, because results.at below would throw for a plug-in that is missing.
        ASSERT_EQ (results.count (e.uri), 1u) << run.errors;
        const auto& result = results.at (e.uri);
        EXPECT_EQ (result["status"].toString(), e.status) << juce::JSON::toString (result);
        EXPECT_TRUE ((result["signal"].toString() + " " + result["reason"].toString()).contains (e.detail))
            << juce::JSON::toString (result);
    }

    // The liar delays each channel by 100 samples and declares no latency.
    const auto& liar = results.at ("urn:tavlin-test:liar");
    const auto latency = liar["report"]["latency"];
    EXPECT_EQ ((int) latency["reported"], 0);
    EXPECT_EQ ((int) latency["left"], 100);
    EXPECT_EQ ((int) latency["right"], 100);
    // Set because the reported 0 differs from the 100 measured on each channel.
    EXPECT_TRUE ((bool) latency["mismatch"]);
    EXPECT_EQ (liar["maker"].toString(), "Tavlin tests");
}

TEST (Survey, ResumesAfterAnInterruptionWithoutRepeatingWhatEnded)
{
    const auto file = scratchFile ("resume.jsonl");
    // A finished result with a reason no real run writes, so the check can confirm it was kept
    // unchanged.
    const auto finished = juce::String (R"({"format":"lv2","identifier":"urn:tavlin-test:source","status":"skipped","reason":"kept as it was"})");
    // The survey was stopped while it wrote the second line.
    file.replaceWithText (finished + "\n" + R"({"format":"lv2","identifier":"urn:tavlin-te)", false, false, "\n");

    // Without --resume, an existing results file makes the survey exit with code 2 and an error
    // that names --resume.
    const auto refused = survey ({ "--uri", "urn:tavlin-test:source", "--uri", "urn:tavlin-test:liar", "--duration", "1",
                                   "--results", file.getFullPathName() });
    EXPECT_EQ (refused.exitCode, 2) << "an earlier survey is never overwritten";
    EXPECT_TRUE (refused.errors.contains ("--resume")) << refused.errors;

    // With --resume, the complete first line is kept and its plug-in is not run again; the torn
    // fragment is dropped and the liar, which never finished, is measured and appended.
    const auto resumed = survey ({ "--uri", "urn:tavlin-test:source", "--uri", "urn:tavlin-test:liar", "--duration", "1",
                                   "--results", file.getFullPathName(), "--resume" });
    ASSERT_EQ (resumed.exitCode, 0) << resumed.errors;

    // trimEnd drops the final newline so that no empty last entry appears; two lines then means
    // the fragment is gone.
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2) << file.loadFileAsString();
    EXPECT_EQ (lines[0], finished);
    EXPECT_EQ (juce::JSON::parse (lines[1])["identifier"].toString(), "urn:tavlin-test:liar");
    EXPECT_EQ (juce::JSON::parse (lines[1])["status"].toString(), "measured");
}

TEST (Survey, ShardsCoverEveryPluginExactlyOnce)
{
    // The selection is only listed, one name per output line, which the lambda below collects.
    const juce::StringArray selection { "--list", "--uri", "http://gareus.org/*", "--format", "lv2" };
    const auto listed = [&] (const juce::StringArray& extra) {
        auto arguments = selection;
        arguments.addArray (extra);
        const auto run = survey (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.errors;
        auto lines = juce::StringArray::fromLines (run.output.trimEnd());
        lines.removeEmptyStrings();
        return lines;
    };

    const auto whole = listed ({});
    // The split needs more than 50 installed plug-ins under that URI prefix, which the set-up
    // installs.
    ASSERT_GT (whole.size(), 50) << "x42-plugins are installed by the set-up";

    // A multiset, not a set: a plug-in listed in two shares would appear twice and fail the
    // comparison with the whole list.
    std::multiset<juce::String> union_;
    for (int k = 1; k <= 3; ++k)
    {
        // Shard k of 3 for k = 1, 2, 3; each must hold more than a sixth of the whole, e.g. more
        // than 8 of 51 names.
        const auto share = listed ({ "--shard", juce::String (k) + "/3" });
        EXPECT_GT (share.size(), whole.size() / 6) << "shares are about even";
        // A second listing of the same shard must give the same names in the same order.
        EXPECT_EQ (share, listed ({ "--shard", juce::String (k) + "/3" })) << "a share is the same on every run";
        union_.insert (share.begin(), share.end());
    }
    // Together the shares equal the whole list, so every plug-in is in exactly one share.
    EXPECT_EQ (union_, std::multiset<juce::String> (whole.begin(), whole.end()));
}

TEST (Survey, MakesTheReportsFromAResultsFileWithTheMismatchesFirst)
{
    const auto file = scratchFile ("report.jsonl");
    // Three hand-made results: one that agrees; a VST3 whose name holds HTML tags and a table bar
    // and which reports 0 while delaying 256; and a crash. No plug-in runs here.
    file.replaceWithText (
        R"({"format":"lv2","identifier":"urn:a","name":"Agrees","maker":"M","status":"measured","report":{"latency":{"reported":64,"left":64,"right":64,"mismatch":false,"polarityLeft":"normal","polarityRight":"normal","confidenceLeft":1,"confidenceRight":1},"nullDepthDb":"exact","nullDepthMatchedDb":"exact"}})" "\n"
        R"({"format":"vst3","identifier":"/x/B.vst3","name":"Says <b>0</b> | delays 256","maker":"M","status":"measured","report":{"latency":{"reported":0,"left":256,"right":256,"mismatch":true,"polarityLeft":"normal","polarityRight":"normal","confidenceLeft":0.98,"confidenceRight":1},"nullDepthDb":-120.5}})" "\n"
        R"({"format":"lv2","identifier":"urn:c","name":"Crashes","status":"crashed","signal":"SIGSEGV"})" "\n",
        false, false, "\n");
    const auto markdown = scratchFile ("report.md");
    const auto html = scratchFile ("report.html");

    // Called without the survey helper, so no LV2 path is passed: the reports come from the
    // results file alone.
    const auto run = runChainTool ({ "survey", "--report", file.getFullPathName(), "--markdown", markdown.getFullPathName(),
                                     "--html", html.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto md = markdown.loadFileAsString();
    // Counts taken from the three lines: 3 in all, 2 measured, 1 crashed, and 1 whose reported
    // latency of 0 differs from its measured 256.
    for (const auto* summary : { "- 3 plug-ins", "- measured: 2", "- crashed: 1", "- latency reported wrongly: 1" })
        EXPECT_TRUE (md.contains (summary)) << summary << "\n" << md;
    const auto lines = juce::StringArray::fromLines (md.trimEnd());
    // Rows are the lines after the first table separator; without one, find_if gives end, rule
    // equals the line count, rows stays empty and the next assertion fails.
    const auto rule = std::find_if (lines.begin(), lines.end(), [] (const auto& l) { return l.startsWith ("| --- |"); }) - lines.begin();
    juce::StringArray rows;
    for (auto i = (int) rule + 1; i < lines.size(); ++i)
        rows.add (lines[i]);
    ASSERT_EQ (rows.size(), 3) << md;
    // Mismatches come first, so the VST3 result is row 0, with the bar in its name escaped as "\|"
    // to keep the table's columns.
    EXPECT_TRUE (rows[0].contains ("MISMATCH") && rows[0].contains ("\\| delays 256")) << rows[0];
    // The crash is the last row, with its signal in parentheses.
    EXPECT_TRUE (rows[2].contains ("crashed (SIGSEGV)")) << rows[2];

    const auto page = html.loadFileAsString();
    // Names are HTML-escaped, so the tags appear as text.
    EXPECT_TRUE (page.contains ("Says &lt;b&gt;0&lt;/b&gt;")) << "names are text, never markup";
    // No src attributes and no link elements, so the page loads nothing from outside.
    EXPECT_FALSE (page.contains (" src=") || page.contains ("<link")) << "the page needs nothing from outside";
    // The mismatch also comes before the agreeing plug-in on the page.
    EXPECT_LT (page.indexOf ("Says &lt;b&gt;"), page.indexOf (">Agrees<"));
}

TEST (Survey, AgreesWithTheInstalledPluginsHostedAlone)
{
    // Default states, as the survey measures them: each plug-in's impulse response hosted alone
    // gives the true latency, the sample where it peaks.
    const std::vector<juce::String> uris { "http://gareus.org/oss/lv2/balance", "http://lsp-plug.in/plugins/lv2/comp_delay_x2_stereo" };
    const auto file = scratchFile ("installed.jsonl");
    file.deleteFile();

    // Both URIs go to one survey run, each with its own --uri.
    juce::StringArray arguments { "--duration", "1", "--results", file.getFullPathName() };
    for (const auto& uri : uris)
        arguments.addArray ({ "--uri", uri });
    const auto run = survey (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    const auto results = resultsIn (file);

    for (const auto& uri : uris)
    {
        SCOPED_TRACE (uri);
        const auto solo = soloImpulseResponse (uri, {}, 48000.0, 16384);
        // An empty reference response would leave no peak to compare with, so the test stops here.
        ASSERT_FALSE (solo.samples.empty());
        // Returns the index of the largest magnitude, so a negative peak from an inverting plug-in
        // counts too; among equal peaks, max_element gives the first.
        const auto peakOf = [] (const std::vector<double>& h) {
            return (int) (std::max_element (h.begin(), h.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); }) - h.begin());
        };

        ASSERT_EQ (results.count (uri), 1u);
        const auto latency = results.at (uri)["report"]["latency"];
        EXPECT_EQ (results.at (uri)["status"].toString(), "measured");
        EXPECT_EQ ((int) latency["left"], peakOf (solo.samples));
        // A mono response has no right channel; the right latency is then compared with the left
        // channel's peak.
        EXPECT_EQ ((int) latency["right"], peakOf (solo.right.empty() ? solo.samples : solo.right));
        // The survey must pass on the latency the plug-in declares, unchanged.
        EXPECT_EQ ((int) latency["reported"], solo.reportedLatency);
    }
}
} // namespace
