/*
 * Tests for parsing and reading the update document. They cover the five-line text of a result,
 * how the downloadtime attribute reads, which product entries count and which one wins, and which
 * documents the parser refuses outright. The refused documents include nesting deep enough to
 * overflow the update thread's stack.
 */
#include "UpdateDocuments.h"

#include "Update/UpdateDocument.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavlin::test;

TEST (UpdateDocument, ResultPrintsFiveLines)
{
    UpdateInfoResult r;
    r.time = 1702438512345;
    r.latestVer = "1.2.0";
    r.downloadpage = "https://a";
    EXPECT_EQ (r.toString(), "Last check time : 1702438512345\nlatestVer : 1.2.0\ndoanloadpage "
                             ": https://a\n"
                             "latestMajorVer : 0.0.0\nmajorUpdateDownloadpage : \n");
}

struct TimeCase
{
    const char* attribute;
    juce::int64 time;
};

class DownloadTime : public testing::TestWithParam<TimeCase>
{
};

TEST_P (DownloadTime, ReadsAsMillisecondsOrZero)
{
    // downloadtime sits on the root element, and the one Tavlin entry lets readUpdateDocument
    // succeed.
    const auto text =
        "<u downloadtime=\"" + std::string (GetParam().attribute) + "\"><Products><P name=\"Tavlin\" ver=\"1.0.0\"/></Products></u>";
    const auto document = parseUpdateDocument (text);
    ASSERT_NE (document, nullptr);

    UpdateInfoResult r;
    EXPECT_TRUE (readUpdateDocument (*document, "Tavlin", "1.1.0", r));
    EXPECT_EQ (r.time, GetParam().time);
}

// Empty, non-numeric and negative values all read as 0; a valid value is kept as milliseconds.
INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, DownloadTime,
    testing::Values (
        TimeCase { "1702438512345", 1702438512345 },
        TimeCase { "", 0 },
        TimeCase { "yesterday", 0 },
        TimeCase { "-5", 0 },
        // Far beyond 64 bits: saturates, so the cache reads as dated in the future.
        TimeCase { "99999999999999999999999999", std::numeric_limits<juce::int64>::max() }));

TEST (UpdateDocument, EntriesMatchTheProductNameExactlyAndLaterOnesWin)
{
    // Names must match whole and with the same case, so "tavlin" and "Tavlin Pro" are ignored
    // despite their higher versions.
    const auto document = parseUpdateDocument (updateDocument ({ { "tavlin", "1.9.0", "https://lower" },
                                                                 { "Tavlin Pro", "1.8.0", "https://pro" },
                                                                 tavlinAt ("1.3.0"),
                                                                 tavlinAt ("3.0.0"),
                                                                 tavlinAt ("1.2.0"),
                                                                 tavlinAt ("2.0.0") }));
    ASSERT_NE (document, nullptr);

    UpdateInfoResult r;
    EXPECT_TRUE (readUpdateDocument (*document, "Tavlin", "1.1.0", r));
    // Document order decides, not the higher number.
    EXPECT_EQ (r.latestVer, "1.2.0");
    EXPECT_EQ (r.downloadpage.toStdString(), pageFor ("1.2.0"));
    // A later entry also wins among higher majors: 2.0.0 comes after 3.0.0 and is the one kept.
    EXPECT_EQ (r.latestMajorVer, "2.0.0");
    EXPECT_EQ (r.majorUpdateDownloadpage.toStdString(), pageFor ("2.0.0"));
}

// Printed by its start: a nested case is 180 KB.
struct Document
{
    std::string text;
};

// Used by gtest to name a failing parameter: the first 60 characters and the size, rather than the
// whole text.
void PrintTo (const Document& document, std::ostream* stream)
{
    *stream << document.text.substr (0, 60) << " (" << document.text.size() << " bytes)";
}

class RefusedDocument : public testing::TestWithParam<Document>
{
};

TEST_P (RefusedDocument, IsNoDocument)
{
    EXPECT_EQ (parseUpdateDocument (GetParam().text), nullptr);
}

// Products holding an element nested levels deep: the parser recurses once per level.
std::string nestedInProducts (int levels)
{
    // For example, 2 levels gives "<u><Products><a><a></a></a></Products></u>".
    std::string open, close;
    for (int i = 0; i < levels; ++i)
    {
        open += "<a>";
        close += "</a>";
    }
    return "<u><Products>" + open + close + "</Products></u>";
}

TEST (UpdateDocument, NestingOfAFewLevelsBeyondOursIsRead)
{
    EXPECT_NE (parseUpdateDocument (nestedInProducts (8)), nullptr);
}

// Refused: empty or non-XML text, a missing or unclosed Products, a DTD, a comment, text content
// and a processing instruction. Nesting of 40 or 25000 levels is refused too, while 8 levels
// parses, so the depth limit lies between them.
INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, RefusedDocument,
    testing::Values (
        Document { "" },
        Document { "plain text" },
        Document { "<updates/>" },
        Document { "<updates><Product name=\"Tavlin\" ver=\"9.0.0\"/></updates>" },
        Document { "<updates><Products>" },
        Document { "<!DOCTYPE u [<!ENTITY a \"aaaa\">]><u><Products/></u>" },
        Document { "<u><!-- note --><Products/></u>" },
        Document { "<u><Products>text</Products></u>" },
        Document { "<u><Products/><?pi?></u>" },
        // 180 KB, under the download and cache limits: overflowed the update thread's stack.
        Document { nestedInProducts (25000) },
        Document { nestedInProducts (40) }));
} // namespace
