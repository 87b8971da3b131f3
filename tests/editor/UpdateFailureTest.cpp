/*
 * Update checks that fail in fourteen ways, from a server that is down or misbehaves to a maker
 * folder that cannot be written. Each case seeds the cache with an old document or with bytes that
 * are not XML, sets the local server's reply, then opens the window and waits for the check. It
 * then expects no notice, the listed number of server requests, an unchanged cache byte for byte,
 * and no temporary file left in the cache folder. The read-only case drops the Linux
 * permission-override capability while the check runs, so that root also meets the folder's
 * permissions.
 */
#include "UpdateFixture.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
using namespace tavlin::test;
using Behaviour = LocalHttpServer::Behaviour;

/** Takes away the calling thread's power to write where permissions forbid it (root has it), for as
    long as it lives. Threads started meanwhile inherit the reduced set. */
class ScopedWithoutPermissionOverride
{
public:
    ScopedWithoutPermissionOverride()
    {
        // Reads the calling thread's capability sets (pid 0 in the header) into two data words, as
        // version 3 uses. It then clears CAP_DAC_OVERRIDE from the effective set in the first
        // word, where that bit lies, and sets the result.
        syscall (SYS_capget, &header, saved);
        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        syscall (SYS_capset, &header, reduced);
    }

    // Restores the sets read at construction.
    ~ScopedWithoutPermissionOverride() { syscall (SYS_capset, &header, saved); }

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
};

// A document listing a newer version, then padding that a cut-off may fall into: what arrives is
// still well-formed, so only the length tells that something is missing.
std::string paddedNewerDocument()
{
    // The 4000 spaces leave the document complete if the body is cut off within them, so only a
    // length check can notice the cut.
    return updateDocument ({ tavlinAt ("1.2.0") }) + std::string (4000, ' ');
}

// A well-formed 5 MB document listing a newer version first.
std::string hugeNewerDocument()
{
    // 50,001 entries in all, with the newer version first, so a parser that stops early would
    // still find it.
    std::vector<ProductEntry> entries { tavlinAt ("1.2.0") };
    for (int i = 0; i < 50000; ++i)
        entries.push_back (
            { "Product" + std::to_string (i), "1.0.0", "https://downloads.example.com/product-with-a-long-name/" + std::to_string (i) });
    return updateDocument (entries);
}

enum class Previous
{
    staleDocument, // lists this version, two days old: a download is due
    notXml
};

struct FailureCase
{
    const char* name;
    LocalHttpServer::Reply reply;
    // When true, the site points at an unused port, so the local server sees no requests.
    bool serverDown;
    Previous previous;
    bool readOnlyFolder;
    // Requests the local server must have received: 0 when the server is down, otherwise 1.
    int requests;
};

// Lets googletest print a case by its name.
std::ostream& operator<< (std::ostream& os, const FailureCase& c)
{
    return os << c.name;
}

class UpdateFailureCases : public UpdateFixture, public testing::WithParamInterface<FailureCase>
{
};

TEST_P (UpdateFailureCases, NoNoticeAndTheCacheStaysAsItWas)
{
    const auto& c = GetParam();
    // A cache that is not XML, or a valid document two days old listing this version, which makes
    // a download due.
    const auto previous = c.previous == Previous::notXml ? std::string ("\x01\xff<Products half a file")
                                                         : updateDocument ({ tavlinAt ("1.1.0") }, hoursAgo (48));
    writeCacheBytes (previous);
    server.setReply (c.reply);

    auto site = c.serverDown
                    ? UpdateSite { juce::URL ("http://127.0.0.1:" + juce::String (LocalHttpServer::unusedPort()) + "/updates.xml") }
                    : server.site();
    // One second, so the NeverAnswers and hang-up cases end within the test.
    site.timeoutMs = 1000;

    const auto folder = getUpdateCacheFile().getParentDirectory();

    if (c.readOnlyFolder)
    {
        // The folder is made read-only before the capability is dropped. The capability stays
        // dropped until the end of this block, which covers the whole check.
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
        const ScopedWithoutPermissionOverride reduced;

        // If a probe file can still be made, writes are not refused here, so the folder is
        // restored and the case skipped.
        if (folder.getChildFile ("probe").create().wasOk())
        {
            folder.getChildFile ("probe").deleteFile();
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
            GTEST_SKIP() << "this file system lets the test write into a read-only folder";
        }

        openAndAwaitCheck (site);
    }
    else
    {
        openAndAwaitCheck (site);
    }

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

    // Empty title and text: no update notice was shown.
    EXPECT_EQ (notice(), std::make_pair (juce::String(), juce::String()));
    EXPECT_EQ (server.getHits(), c.requests);
    // The failed check must leave the earlier cache exactly as written, even when it was not XML.
    EXPECT_EQ (cacheBytes(), previous) << "the previous cache changed";
    // A write that failed halfway must leave no temporary file behind.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0) << "a temporary file was left";
}

// Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, UpdateFailureCases,
    testing::Values (
        FailureCase { "ServerDown", {}, true, Previous::staleDocument, false, 0 },
        FailureCase { "Http500", LocalHttpServer::reply (500, "<html>Internal error</html>"), false, Previous::staleDocument, false, 1 },
        FailureCase { "Http500WithADocument", LocalHttpServer::reply (500, updateDocument ({ tavlinAt ("1.2.0") })), false, Previous::staleDocument, false, 1 },
        FailureCase { "RedirectNotFollowed", LocalHttpServer::reply (302, updateDocument ({ tavlinAt ("1.2.0") }), Behaviour::answer, true, "Location: /updates.xml?again=1\r\n"), false, Previous::staleDocument, false, 1 },
        FailureCase { "NotXml", LocalHttpServer::reply (200, "this is not XML at all"), false, Previous::staleDocument, false, 1 },
        FailureCase { "XmlWithoutProducts", LocalHttpServer::reply (200, "<updates><Product name=\"Tavlin\" ver=\"1.2.0\"/></updates>"), false, Previous::staleDocument, false, 1 },
        FailureCase { "TextContentAndEntities", LocalHttpServer::reply (200, "<updates><Products>&amp;<?x?></Products></updates>"), false, Previous::staleDocument, false, 1 },
        FailureCase { "TruncatedBody", LocalHttpServer::reply (200, paddedNewerDocument(), Behaviour::truncate), false, Previous::staleDocument, false, 1 },
        FailureCase { "HangsUpWithoutAnswer", LocalHttpServer::reply (200, {}, Behaviour::hangUp), false, Previous::staleDocument, false, 1 },
        FailureCase { "NeverAnswers", LocalHttpServer::reply (200, {}, Behaviour::neverAnswer), false, Previous::staleDocument, false, 1 },
        FailureCase { "FiveMegabytesAnnounced", LocalHttpServer::reply (200, hugeNewerDocument()), false, Previous::staleDocument, false, 1 },
        FailureCase { "FiveMegabytesUnannounced", LocalHttpServer::reply (200, hugeNewerDocument(), Behaviour::answer, false), false, Previous::staleDocument, false, 1 },
        FailureCase { "CacheNotXmlServerDown", {}, true, Previous::notXml, false, 0 },
        FailureCase { "ReadOnlyMakerFolder", LocalHttpServer::reply (200, updateDocument ({ tavlinAt ("1.2.0") })), false, Previous::staleDocument, true, 1 }),
    [] (const auto& p) { return std::string (p.param.name); });
} // namespace
