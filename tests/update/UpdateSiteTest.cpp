/*
 * Tests which update-document addresses UpdateSite will fetch and which download pages
 * isOpenableDownloadPage will open. Documents must be https, or plain http to a literal loopback
 * address. Pages must be lowercase https with a host and no raw spaces, quotes, backticks, dollar
 * signs or line breaks.
 */
#include "Update/UpdateSite.h"

#include <gtest/gtest.h>

namespace
{
struct AddressCase
{
    const char* url;
    bool allowed;
};

class DocumentAddress : public testing::TestWithParam<AddressCase>
{
};

TEST_P (DocumentAddress, HttpsOrLoopbackHttpOnly)
{
    EXPECT_EQ (UpdateSite { juce::URL (GetParam().url) }.isFetchable(), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, DocumentAddress,
    testing::Values (
        AddressCase { "https://www.example.com/updates.xml", true },
        AddressCase { "http://127.0.0.1:8080/updates.xml", true },
        AddressCase { "http://[::1]:8080/updates.xml", true },
        AddressCase { "http://www.example.com/updates.xml", false },
        AddressCase { "http://127.0.0.1.example.com/updates.xml", false },
        AddressCase { "http://127.0.0.1:80@example.com/updates.xml", false },
        AddressCase { "http://localhost/updates.xml", false },
        AddressCase { "ftp://127.0.0.1/updates.xml", false },
        AddressCase { "file:///etc/passwd", false },
        AddressCase { "https:///updates.xml", false }));

TEST (DocumentAddress, TheMakersSiteIsHttps)
{
    // The built-in site is https, fetches updates.xml and allows at most one mebibyte.
    const auto site = UpdateSite::maker();
    EXPECT_TRUE (site.isFetchable());
    EXPECT_EQ (site.document.getScheme(), "https");
    EXPECT_EQ (site.document.getSubPath(), "updates.xml");
    EXPECT_EQ (site.maxBytes, 1024 * 1024);
}

class DownloadPage : public testing::TestWithParam<AddressCase>
{
};

TEST_P (DownloadPage, OnlyPlainHttpsPagesOpen)
{
    EXPECT_EQ (isOpenableDownloadPage (GetParam().url), GetParam().allowed) << GetParam().url;
}

// Percent-encoded spaces, queries and fragments pass; a raw space, a newline, a quote, a backtick
// or $( fails, as do an uppercase scheme and https with nothing after it.
INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, DownloadPage,
    testing::Values (
        AddressCase { "https://www.example.com/tavlin", true },
        AddressCase { "https://www.example.com/download?product=tavlin&os=linux#v1.2", true },
        AddressCase { "https://www.example.com/a%20b", true },
        AddressCase { "http://www.example.com/tavlin", false },
        AddressCase { "HTTPS://www.example.com/tavlin", false },
        AddressCase { "file:///etc/passwd", false },
        AddressCase { "javascript:alert(1)", false },
        AddressCase { "", false },
        AddressCase { "https://", false },
        AddressCase { "https://example.com/\"; touch pwned; \"", false },
        AddressCase { "https://example.com/$(touch pwned)", false },
        AddressCase { "https://example.com/`touch pwned`", false },
        AddressCase { "https://example.com/a b", false },
        AddressCase { "https://example.com/\nx", false }));
} // namespace
