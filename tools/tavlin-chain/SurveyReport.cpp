/*
 * Turns parsed survey result objects into a plain summary, a Markdown table and a self-contained
 * HTML page. Each result is read through juce::var lookups, so a field that a result lacks yields
 * an empty cell instead of an error. Both tables share the columns from columns() and the row
 * order from ordered(), which puts latency mismatches first and then sorts by status and name; the
 * summary lines also head both reports.
 */
#include "SurveyReport.h"

#include <algorithm>
#include <map>

namespace
{
// The order in which statuses are ranked and summarised; a status not listed sorts after all of
// them.
const juce::StringArray statusOrder { "measured", "cannot-measure", "failed-to-load", "crashed", "timed-out", "out-of-memory", "skipped" };

bool isMismatch (const juce::var& r)
{
    // Only measured results can mismatch, and the flag is taken from the null test's report.
    return r["status"] == "measured" && (bool) r["report"]["latency"]["mismatch"];
}

/** A mismatch found with a plain polarity and full confidence. Where the chain rotates the
    phase (a minimum-phase filter, an all-pass) the lag found is where its response peaks, which
    is not a latency a host could compensate. */
bool isCertainMismatch (const juce::var& r)
{
    // A missing right polarity or confidence passes, so a single-channel report is judged by its
    // left values alone; a confidence of 0.9 passes and 0.89 does not.
    const auto latency = r["report"]["latency"];
    const auto plain = [] (const juce::var& p) { return p.isVoid() || p == "normal" || p == "inverted"; };
    const auto confident = [] (const juce::var& c) { return c.isVoid() || (double) c >= 0.9; };
    return isMismatch (r) && plain (latency["polarityLeft"]) && plain (latency["polarityRight"])
           && confident (latency["confidenceLeft"]) && confident (latency["confidenceRight"]);
}

// Returns empty for a missing value and keeps text as it is; otherwise rounds to the decimals
// given, so 127.6 gives "128" with none and -63.27 gives "-63.3" with one.
juce::String number (const juce::var& v, int decimals = 0)
{
    if (v.isVoid() || v.isUndefined())
        return {};
    if (v.isString())
        return v.toString();
    return decimals == 0 ? juce::String ((juce::int64) std::llround ((double) v)) : juce::String ((double) v, decimals);
}

/** The columns of both reports: heading and the text of one result. */
struct Column
{
    const char* heading;
    // Maps one result object to the text of its cell.
    std::function<juce::String (const juce::var&)> text;
};

std::vector<Column> columns()
{
    const auto latency = [] (const juce::var& r) { return r["report"]["latency"]; };
    return {
        { "Status", [] (const juce::var& r) { return r["status"].toString() + (r.hasProperty ("signal") ? " (" + r["signal"].toString() + ")" : ""); } },
        { "Plug-in", [] (const juce::var& r) { return r["name"].toString(); } },
        { "Format", [] (const juce::var& r) { return r["format"].toString().toUpperCase(); } },
        { "Maker", [] (const juce::var& r) { return r["maker"].toString(); } },
        { "Version", [] (const juce::var& r) { return r["version"].toString(); } },
        { "In/Out", [] (const juce::var& r) { return r.hasProperty ("inputs") ? number (r["inputs"]) + "/" + number (r["outputs"]) : juce::String(); } },
        { "Reported", [=] (const juce::var& r) { return number (latency (r)["reported"]); } },
        { "Measured L", [=] (const juce::var& r) { return number (latency (r)["left"]); } },
        { "Measured R", [=] (const juce::var& r) { return number (latency (r)["right"]); } },
        { "Mismatch", [] (const juce::var& r) {
             // A certain mismatch is marked MISMATCH, any other mismatch uncertain, and everything
             // else is left blank.
             return isCertainMismatch (r) ? juce::String ("MISMATCH") : isMismatch (r) ? juce::String ("uncertain") : juce::String(); } },
        { "Polarity", [=] (const juce::var& r) {
             // Shows one value when both sides agree or the right is absent, so normal and normal
             // gives "normal", while normal and inverted gives "normal / inverted".
             const auto l = latency (r)["polarityLeft"].toString(), rr = latency (r)["polarityRight"].toString();
             return l == rr || rr.isEmpty() ? l : l + " / " + rr; } },
        { "Confidence", [=] (const juce::var& r) {
             // Takes the lower of the two confidences, a missing right counting as 1.0, so 0.95
             // and 0.82 give "0.82"; the cell is blank when the result has no latency object.
             const auto c = juce::jmin ((double) latency (r)["confidenceLeft"], latency (r)["confidenceRight"].isVoid() ? 1.0 : (double) latency (r)["confidenceRight"]);
             return latency (r).isObject() ? juce::String (c, 2) : juce::String(); } },
        { "Null dB", [] (const juce::var& r) { return number (r["report"]["nullDepthDb"], 1); } },
        { "Null matched dB", [] (const juce::var& r) { return number (r["report"]["nullDepthMatchedDb"], 1); } },
        { "Gain dB", [] (const juce::var& r) { return number (r["report"]["gainMatch"]["gainDb"], 2); } },
        { "Real-time x", [] (const juce::var& r) { return number (r["report"]["realtimeFactor"]["chain"]); } },
        { "Reason", [] (const juce::var& r) { return r["reason"].toString(); } },
    };
}

std::vector<juce::var> ordered (std::vector<juce::var> results)
{
    // Certain mismatches rank -2 and uncertain ones -1, ahead of every status index. Equal ranks
    // fall back to the name in any case, and stable_sort keeps the input order for equal names.
    const auto rank = [] (const juce::var& r) {
        const auto index = statusOrder.indexOf (r["status"].toString());
        return isCertainMismatch (r) ? -2 : isMismatch (r) ? -1 : (index < 0 ? statusOrder.size() : index);
    };
    std::stable_sort (results.begin(), results.end(), [&] (const auto& a, const auto& b) {
        const auto ra = rank (a), rb = rank (b);
        return ra != rb ? ra < rb : a["name"].toString().compareIgnoreCase (b["name"].toString()) < 0;
    });
    return results;
}

// The count of each status as found, whether it is known or not.
std::map<juce::String, int> counts (const std::vector<juce::var>& results)
{
    std::map<juce::String, int> n;
    for (const auto& r : results)
        ++n[r["status"].toString()];
    return n;
}

juce::StringArray summaryLines (const std::vector<juce::var>& results)
{
    const auto n = counts (results);
    juce::StringArray lines;
    lines.add (juce::String ((int) results.size()) + " plug-ins");
    // Known statuses come in statusOrder's order, and only those present; unknown ones follow in
    // the map's alphabetical order.
    for (const auto& status : statusOrder)
        if (n.count (status) != 0)
            lines.add (status + ": " + juce::String (n.at (status)));
    for (const auto& [status, count] : n)
        if (! statusOrder.contains (status))
            lines.add (status + ": " + juce::String (count));
    const auto mismatches = std::count_if (results.begin(), results.end(), isMismatch);
    const auto certain = std::count_if (results.begin(), results.end(), isCertainMismatch);
    // Always printed, even at zero: with 5 mismatches of which 3 are certain, it reads "3 (and 2
    // uncertain ...)".
    lines.add ("latency reported wrongly: " + juce::String ((int) certain) + " (and " + juce::String ((int) (mismatches - certain))
               + " uncertain: the phase rotates or the confidence is low)");
    return lines;
}

juce::String markdownCell (const juce::String& text)
{
    // Backslashes are doubled first so that the ones added before | are not doubled again. An
    // unescaped | would split a cell, and a newline would end the row.
    return text.replace ("\\", "\\\\").replace ("|", "\\|").replace ("\n", " ");
}

juce::String htmlText (const juce::String& text)
{
    // & is replaced first so that the entities added after it are not escaped a second time.
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;").replace ("'", "&#39;");
}
} // namespace

juce::String SurveyReport::summary (const std::vector<juce::var>& results)
{
    return summaryLines (results).joinIntoString ("\n") + "\n";
}

juce::String SurveyReport::markdown (const std::vector<juce::var>& results)
{
    juce::String out;
    out << "# Plug-in latency survey\n\n";
    for (const auto& line : summaryLines (results))
        out << "- " << line << "\n";
    out << "\nPlug-ins whose measured latency differs from the latency they report come first: MISMATCH where the\n"
           "polarity is plain and the confidence full, uncertain where the phase rotates (the lag found is where a\n"
           "filter's response peaks) or the confidence is low.\n\n";

    const auto cols = columns();
    // Markdown needs a rule row with one --- per column under the heading for the rows to form a
    // table.
    juce::String heading = "|", rule = "|";
    for (const auto& c : cols)
    {
        heading << " " << c.heading << " |";
        rule << " --- |";
    }
    out << heading << "\n" << rule << "\n";

    for (const auto& r : ordered (results))
    {
        out << "|";
        for (const auto& c : cols)
            out << " " << markdownCell (c.text (r)) << " |";
        out << "\n";
    }
    return out;
}

juce::String SurveyReport::html (const std::vector<juce::var>& results)
{
    juce::String out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Plug-in latency survey</title>\n"
        << "<style>body{font-family:sans-serif;margin:1.5em;color:#222}table{border-collapse:collapse;font-size:13px}"
           "th,td{border:1px solid #ccc;padding:3px 6px;text-align:left}th{background:#eee;cursor:pointer;position:sticky;top:0}"
           "tr.mismatch td{background:#fde2c8}td.n{text-align:right}</style></head><body>\n"
        << "<h1>Plug-in latency survey</h1>\n<ul>\n";
    for (const auto& line : summaryLines (results))
        out << "<li>" << htmlText (line) << "</li>\n";
    out << "</ul>\n<p>Plug-ins whose measured latency differs from the latency they report come first. Click a heading to sort.</p>\n"
        << "<table id=\"survey\"><thead><tr>";

    const auto cols = columns();
    for (const auto& c : cols)
        out << "<th>" << htmlText (c.heading) << "</th>";
    out << "</tr></thead><tbody>\n";

    for (const auto& r : ordered (results))
    {
        // Both certain and uncertain mismatches are shaded.
        out << (isMismatch (r) ? "<tr class=\"mismatch\">" : "<tr>");
        for (const auto& c : cols)
        {
            const auto text = c.text (r);
            // Right-aligned when the text is only digits, points and signs: "-12" and "0.82" are,
            // while "2/2" and empty cells are not.
            const auto numeric = text.isNotEmpty() && text.containsOnly ("0123456789.-+");
            out << (numeric ? "<td class=\"n\">" : "<td>") << htmlText (text) << "</td>";
        }
        out << "</tr>\n";
    }

    // Each heading click sorts the body rows by that column. It compares numerically when both
    // cells start with a number and by text otherwise, and flips the direction for the next click;
    // appending each row in turn moves it into the new order.
    out << "</tbody></table>\n<script>\n"
           "document.querySelectorAll('#survey th').forEach(function(th,col){var up=true;th.onclick=function(){\n"
           "var body=document.querySelector('#survey tbody');var rows=Array.prototype.slice.call(body.rows);\n"
           "rows.sort(function(a,b){var x=a.cells[col].textContent,y=b.cells[col].textContent;\n"
           "var nx=parseFloat(x),ny=parseFloat(y);var c=(!isNaN(nx)&&!isNaN(ny))?nx-ny:x.localeCompare(y);return up?c:-c;});\n"
           "up=!up;rows.forEach(function(r){body.appendChild(r);});};});\n"
           "</script>\n</body></html>\n";
    return out;
}
