/*
 * Tests UpdateChecker against a local HTTP server. They cover the request it sends, where the
 * response may not go, how a refused connection differs from an error reply, which addresses it
 * will not fetch, and how cancel ends a waiting download. They also check that the shared cache
 * file stays whole under concurrent writers. The cache is removed before and after each test, so
 * no test sees another's cache.
 */
#include "LocalHttpServer.h"
#include "UpdateDocuments.h"
#include "WaitFor.h"

#include "Update/UpdateCheck.h"

#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace
{
using namespace tavlin::test;

class UpdateChecker_ : public testing::Test
{
protected:
    void SetUp() override { removeCache(); }
    void TearDown() override { removeCache(); }

    LocalHttpServer server;
};

TEST_F (UpdateChecker_, AsksForTheDocumentWithTheTimeAsParameter)
{
    server.setReply (LocalHttpServer::reply (200, updateDocument ({ tavlinAt ("1.2.0") })));
    UpdateChecker checker (server.site());
    juce::String error;

    // The before and after times bracket the call, so the time sent in the request and the one
    // stored in the cache must both fall between them.
    const auto before = juce::Time::currentTimeMillis();
    ASSERT_TRUE (checker.retrieveUpdatesXML (error));
    const auto after = juce::Time::currentTimeMillis();

    std::smatch match;
    const auto line = server.getLastRequestLine();
    // The d parameter must be exactly thirteen digits, a current millisecond time since the epoch,
    // over HTTP 1.0 or 1.1.
    ASSERT_TRUE (std::regex_match (line, match, std::regex (R"(GET /updates\.xml\?d=(\d{13}) HTTP/1\.[01])"))) << line;
    const auto sent = std::stoll (match[1].str());
    EXPECT_GE (sent, before);
    EXPECT_LE (sent, after);

    // The cache holds the document with the moment of the download added.
    UpdateInfoResult result;
    // Reading the cache back shows that the download wrote it; 1.2.0 is the latest for a host at
    // 1.1.0.
    EXPECT_TRUE (loadUpdatesXml ("Tavlin", "1.1.0", result));
    EXPECT_EQ (result.latestVer, "1.2.0");
    EXPECT_GE (result.time, before);
    EXPECT_LE (result.time, after);
    EXPECT_TRUE (error.isEmpty());
}

TEST_F (UpdateChecker_, KeepsTheResponseOffTheHostsStandardOutput)
{
    server.setReply (LocalHttpServer::reply (200, updateDocument ({ tavlinAt ("1.2.0") })));
    UpdateChecker checker (server.site());
    juce::String error;

    // Captures standard output during the download; neither the products element nor the page
    // address may appear in it.
    testing::internal::CaptureStdout();
    ASSERT_TRUE (checker.retrieveUpdatesXML (error));
    const auto printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ (printed.find ("Products"), std::string::npos) << printed;
    EXPECT_EQ (printed.find (pageFor ("1.2.0")), std::string::npos) << printed;
}

TEST_F (UpdateChecker_, AFailedConnectionIsReportedAsSuch)
{
    // Nothing listens on the unused port, so the connection is refused and the error text is set.
    UpdateChecker refused (UpdateSite { juce::URL ("http://127.0.0.1:" + juce::String (LocalHttpServer::unusedPort()) + "/updates.xml") });
    juce::String error;
    EXPECT_FALSE (refused.retrieveUpdatesXML (error));
    EXPECT_EQ (error, "Filed to connect the server.");

    // A server that answers with an error is reached; that is not a connection failure.
    server.setReply (LocalHttpServer::reply (404, "gone"));
    UpdateChecker answered (server.site());
    juce::String noError;
    // A 404 makes the call fail but leaves the error empty, since the server was reached.
    EXPECT_FALSE (answered.retrieveUpdatesXML (noError));
    EXPECT_TRUE (noError.isEmpty());
}

TEST_F (UpdateChecker_, RefusesAnAddressItMayNotFetchWithoutAsking)
{
    // Plain http that only looks like this machine.
    server.setReply (LocalHttpServer::reply (200, updateDocument ({ tavlinAt ("1.2.0") })));
    // The user part before the loopback host makes the address unfetchable, so check fails before
    // any request (zero hits) and writes no cache.
    UpdateChecker checker (UpdateSite { juce::URL ("http://user@127.0.0.1:" + juce::String (server.getPort()) + "/updates.xml") });
    juce::String page;

    EXPECT_FALSE (checker.check ("Tavlin", "1.1.0", page));
    EXPECT_EQ (server.getHits(), 0);
    EXPECT_FALSE (getUpdateCacheFile().exists());
}

TEST_F (UpdateChecker_, CancelEndsAWaitingDownloadAndRefusesTheNext)
{
    // The server takes the request and never replies, so only cancel can end the worker's check.
    server.setReply (LocalHttpServer::reply (200, {}, LocalHttpServer::Behaviour::neverAnswer));
    UpdateChecker checker (server.site (30000, 60000));
    std::atomic<bool> ended { false };
    juce::String page;

    std::thread worker (
        [&]
        {
            EXPECT_FALSE (checker.check ("Tavlin", "1.1.0", page));
            ended.store (true);
        });

    // Cancel comes only after the request has reached the server, so it ends a download that is
    // under way.
    ASSERT_TRUE (waitFor ([this] { return server.getHits() == 1; }));
    checker.cancel();
    EXPECT_TRUE (waitFor ([&] { return ended.load(); })) << "cancel did not end the download";
    worker.join();

    // After cancel, check fails at once without contacting the server: the hit count stays at 1.
    EXPECT_FALSE (checker.check ("Tavlin", "1.1.0", page));
    EXPECT_EQ (server.getHits(), 1);
}

// Two hosts checking at once: each writes the whole cache beside it and renames it into place, so a
// reader only ever meets a complete document, old or new.
TEST_F (UpdateChecker_, ConcurrentCacheWritesNeverShowHalfADocument)
{
    // 3000 entries make each document large, so writes last long enough for reads to overlap them.
    std::vector<ProductEntry> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back ({ "Product" + std::to_string (i), "1.0.0", pageFor (std::to_string (i)) });

    const auto writerFor = [&many] (const std::string& ver)
    {
        auto entries = many;
        entries.push_back (tavlinAt (ver));
        // The two documents differ only in the Tavlin version, so any read other than 1.2.0 or
        // 1.3.0 means a torn or missing cache.
        return parseUpdateDocument (updateDocument (entries, hoursAgo (0)));
    };

    const auto first = writerFor ("1.2.0");
    const auto second = writerFor ("1.3.0");
    // Written once before the writers start, so even the first read must find a complete file.
    ASSERT_TRUE (writeUpdateCache (*first));

    std::atomic<bool> stop { false };
    std::atomic<int> failedWrites { 0 };
    const auto writer = [&] (const juce::XmlElement& document)
    {
        while (! stop.load())
            if (! writeUpdateCache (document))
                failedWrites.fetch_add (1);
    };

    std::thread a (writer, std::cref (*first)), b (writer, std::cref (*second));

    int reads = 0, broken = 0;
    const auto until = juce::Time::getMillisecondCounter() + 1500;

    while (juce::Time::getMillisecondCounter() < until)
    {
        UpdateInfoResult result;
        ++reads;
        if (! loadUpdatesXml ("Tavlin", "1.1.0", result) || (result.latestVer != "1.2.0" && result.latestVer != "1.3.0"))
            ++broken;
    }

    stop.store (true);
    a.join();
    b.join();

    EXPECT_EQ (broken, 0) << "of " << reads << " reads";
    EXPECT_EQ (failedWrites.load(), 0);
    // No temporary files matching "*temp*" may be left beside the cache after the writers stop.
    EXPECT_EQ (getUpdateCacheFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0);
}
} // namespace
