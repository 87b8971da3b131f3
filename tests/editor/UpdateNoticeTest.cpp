#include "UpdateFixture.h"

#include <filesystem>
#include <fstream>

namespace
{
using namespace tavlin::test;

// The window runs Tavlin 1.1.0. Each case opens two windows one after the other, as a user
// reopening the plug-in, and counts what reached the server.
struct NoticeCase
{
    const char* name;
    std::optional<std::vector<ProductEntry>> cached; // none: no cache file
    double cacheAgeHours;
    std::vector<ProductEntry> published;
    int requests;
    bool listed;
    const char* latestVer;
    const char* latestMajorVer;
    std::string noticePage; // empty: no notice
};

std::ostream& operator<< (std::ostream& os, const NoticeCase& c)
{
    return os << c.name;
}

class UpdateNoticeCases : public UpdateFixture, public testing::WithParamInterface<NoticeCase>
{
};

TEST_P (UpdateNoticeCases, RequestsResultAndNotice)
{
    const auto& c = GetParam();

    if (c.cached)
        writeCacheBytes (updateDocument (*c.cached, hoursAgo (c.cacheAgeHours)));
    server.setReply (LocalHttpServer::reply (200, updateDocument (c.published)));

    for (int window = 0; window < 2; ++window)
    {
        openAndAwaitCheck();

        if (c.noticePage.empty())
            EXPECT_EQ (notice(), std::make_pair (juce::String(), juce::String())) << "window " << window;
        else
            EXPECT_EQ (notice(), std::make_pair (juce::String ("Update available"), juce::String (c.noticePage))) << "window " << window;
    }

    EXPECT_EQ (server.getHits(), c.requests);

    UpdateInfoResult result;
    EXPECT_EQ (loadUpdatesXml ("Tavlin", "1.1.0", result), c.listed);
    EXPECT_EQ (result.latestVer, c.latestVer);
    EXPECT_EQ (result.latestMajorVer, c.latestMajorVer);
}

INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, UpdateNoticeCases,
    testing::Values (
        NoticeCase { "NewerCachedTenDaysAgo", { { tavlinAt ("1.2.0") } }, 240, { tavlinAt ("1.3.0") }, 0, true, "1.2.0", "0.0.0", pageFor ("1.2.0") },
        NoticeCase { "NewerCached29DaysAgo", { { tavlinAt ("1.2.0") } }, 29 * 24, { tavlinAt ("1.3.0") }, 0, true, "1.2.0", "0.0.0", pageFor ("1.2.0") },
        NoticeCase { "NewerCached31DaysAgo", { { tavlinAt ("1.2.0") } }, 31 * 24, { tavlinAt ("1.3.0") }, 1, true, "1.3.0", "0.0.0", pageFor ("1.3.0") },
        NoticeCase { "SameCached25HoursAgo", { { tavlinAt ("1.1.0") } }, 25, { tavlinAt ("1.1.0") }, 1, true, "1.1.0", "0.0.0", "" },
        NoticeCase { "SameCached23HoursAgo", { { tavlinAt ("1.1.0") } }, 23, { tavlinAt ("1.2.0") }, 0, true, "1.1.0", "0.0.0", "" },
        NoticeCase { "CacheDatedTomorrow", { { tavlinAt ("1.1.0") } }, -24, { tavlinAt ("1.1.0") }, 1, true, "1.1.0", "0.0.0", "" },
        // An older cached version than the running one is downloaded again at every opening until
        // the site lists the running version.
        NoticeCase { "OlderCached", { { tavlinAt ("1.0.5") } }, 1, { tavlinAt ("1.0.5") }, 2, true, "1.0.5", "0.0.0", "" },
        NoticeCase { "OlderCachedSiteCaughtUp", { { tavlinAt ("1.0.5") } }, 1, { tavlinAt ("1.1.0") }, 1, true, "1.1.0", "0.0.0", "" },
        NoticeCase { "NoCacheNewerPublished", std::nullopt, 0, { tavlinAt ("1.2.0") }, 1, true, "1.2.0", "0.0.0", pageFor ("1.2.0") },
        // A document without an entry for the running major version is asked for again once a
        // day, not at every opening.
        NoticeCase { "OtherMajorCached23HoursAgo", { { tavlinAt ("2.0.0") } }, 23, { tavlinAt ("1.2.0") }, 0, true, "0.0.0", "2.0.0", "" },
        NoticeCase { "OtherMajorCached25HoursAgo", { { tavlinAt ("2.0.0") } }, 25, { tavlinAt ("1.2.0") }, 1, true, "1.2.0", "0.0.0", pageFor ("1.2.0") },
        NoticeCase { "OtherMajorOnly", std::nullopt, 0, { tavlinAt ("2.0.0") }, 1, true, "0.0.0", "2.0.0", "" },
        NoticeCase { "TwoEntriesLaterWins", std::nullopt, 0, { tavlinAt ("1.2.0"), tavlinAt ("1.3.0") }, 1, true, "1.3.0", "0.0.0", pageFor ("1.3.0") },
        NoticeCase { "UnparsableVersion", std::nullopt, 0, { tavlinAt ("beta") }, 1, true, "0.0.0", "beta", "" },
        NoticeCase { "PartlyParsableVersion", std::nullopt, 0, { tavlinAt ("1.x.y") }, 2, true, "1.x.y", "0.0.0", "" },
        NoticeCase { "ProductMissing", std::nullopt, 0, { { "Vandrel", "9.9.9", pageFor ("9.9.9") } }, 1, false, "0.0.0", "0.0.0", "" },
        NoticeCase { "PlainHttpDownloadPage", std::nullopt, 0, { { "Tavlin", "1.2.0", "http://downloads.example.com/tavlin" } }, 1, true, "1.2.0", "0.0.0", "" },
        NoticeCase { "ShellInDownloadPage", std::nullopt, 0, { { "Tavlin", "1.2.0", "https://example.com/\"; touch pwned; \"" } }, 1, true, "1.2.0", "0.0.0", "" }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
bool updateThreadRuns()
{
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::ifstream comm (task.path() / "comm");
        std::string name;
        std::getline (comm, name);
        if (name == "Update check")
            return true;
    }
    return false;
}

TEST_F (UpdateFixture, WindowStaysResponsiveAndClosesWhileTheServerNeverAnswers)
{
    server.setReply (LocalHttpServer::reply (200, {}, LocalHttpServer::Behaviour::neverAnswer));
    auto& window = openWindow (server.site (5000, 10000));

    const auto tickStart = juce::Time::getMillisecondCounterHiRes();
    window.timerCallback();
    const auto tickMs = juce::Time::getMillisecondCounterHiRes() - tickStart;
    EXPECT_LT (tickMs, 50.0) << "the first tick waited for the network";

    ASSERT_TRUE (waitFor ([this] { return server.getHits() == 1; }));

    // The window keeps working while the check waits.
    pumpMessages (300);
    ASSERT_NE (window.getUpdateCheck(), nullptr);
    EXPECT_FALSE (window.getUpdateCheck()->hasAnswered());
    EXPECT_TRUE (updateThreadRuns());

    // Closing does not wait for the network; the cancelled check's thread ends on its own.
    const auto closeStart = juce::Time::getMillisecondCounterHiRes();
    editor.reset();
    const auto closeMs = juce::Time::getMillisecondCounterHiRes() - closeStart;
    EXPECT_TRUE (waitFor ([] { return ! updateThreadRuns(); })) << "a thread was left behind";
    const auto endMs = juce::Time::getMillisecondCounterHiRes() - closeStart;
    std::cout << "first tick " << tickMs << " ms; closing during the check " << closeMs << " ms; its thread ended " << endMs
              << " ms after the close began" << std::endl;

    EXPECT_EQ (server.getHits(), 1);
    pumpMessages (50);
}

// A closed window's check is retired; the host unloads the plug-in only once every retired
// thread has ended. With a network that never answers and long limits, the thread must end at
// the close, not when the connection time-out or the deadline runs out.
TEST_F (UpdateFixture, ARetiredCheckEndsAtOnceWhateverItsLimits)
{
    server.setReply (LocalHttpServer::reply (200, {}, LocalHttpServer::Behaviour::neverAnswer));
    auto& window = openWindow (server.site (60000, 120000));
    window.timerCallback();
    ASSERT_TRUE (waitFor ([this] { return server.getHits() == 1; }));
    pumpMessages (100);

    const auto closeStart = juce::Time::getMillisecondCounterHiRes();
    editor.reset();
    ASSERT_TRUE (waitFor ([] { return ! updateThreadRuns(); }));
    const auto endMs = juce::Time::getMillisecondCounterHiRes() - closeStart;
    RecordProperty ("retiredThreadEndedMs", std::to_string (endMs));
    EXPECT_LT (endMs, 5000.0) << "a hang guard: the limits are 60 s and 120 s";
}

// Windows closed at every stage of a check: before it starts, while connecting, while reading and
// after the answer. Nothing may crash or hang, and no check outlives its network wait.
TEST_F (UpdateFixture, WindowsCloseCleanlyAtEveryStageOfTheCheck)
{
    const std::vector<LocalHttpServer::Reply> replies {
        LocalHttpServer::reply (200, updateDocument ({ tavlinAt ("1.2.0") })),
        LocalHttpServer::reply (200, {}, LocalHttpServer::Behaviour::neverAnswer),
        LocalHttpServer::reply (200, updateDocument ({ tavlinAt ("1.2.0") }), LocalHttpServer::Behaviour::truncate),
        LocalHttpServer::reply (200, {}, LocalHttpServer::Behaviour::hangUp),
    };

    for (int round = 0; round < 12; ++round)
    {
        removeCache();
        server.setReply (replies[(size_t) round % replies.size()]);
        auto& window = openWindow (server.site());

        if (round % 3 != 0)
            window.timerCallback();
        pumpMessages (round * 3);

        editor.reset();
        EXPECT_TRUE (waitFor ([] { return ! updateThreadRuns(); })) << "round " << round;
    }
}
} // namespace
