// The remote ad configuration: parsing, the shared data asset, and the fetch sequence against a
// loopback server.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "monetization/FetchJsonData.h"
#include "monetization/ads/AdsFixture.h"
#include "platform/core/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/net/LoopbackServer.h"
#include "platform/scene/SceneFile.h"

namespace tftest {
namespace {

// A plain copy of the record's values, so that a whole configuration is compared in one check and
// a failure prints all five members.
struct Fields {
    bool pending;
    std::string banner, interstitial, rewarded, mrec;
    friend bool operator==(const Fields&, const Fields&) = default;
};
// The values are matched by position, so they must follow the declaration order above. Four of
// them are strings, and two that changed places would still compile.
Fields Of(const ServerData& d) { return {d.UpdatePending, d.BannerData, d.InterstitialData, d.RewardedData, d.MrecData}; }
std::ostream& operator<<(std::ostream& os, const Fields& f) {
    return os << f.pending << " " << f.banner << " " << f.interstitial << " " << f.rewarded << " " << f.mrec;
}

// A document is taken whole or refused whole. Absent members get class defaults and unknown ones
// are ignored, but a known member of the wrong type, null included, refuses everything, even when
// the other members are valid.
TEST(ServerDataParse, DocumentsAndRefusals) {
    const Fields defaults{true, "Admob", "Admob", "Admob", "Admob"};
    const struct {
        const char* text;
        std::optional<Fields> expected;
    } cases[] = {
        {R"({"UpdatePending": false})", Fields{false, "Admob", "Admob", "Admob", "Admob"}},
        {R"({"UpdatePending": false, "BannerData": "Zevra", "MrecData": "x", "Other": [1]})",
         Fields{false, "Zevra", "Admob", "Admob", "x"}},
        {R"({})", defaults},
        {R"({"message": "Not Found"})", defaults},  // parses: why the fetcher checks the status
        {"", std::nullopt},
        {"null", std::nullopt},
        {"[]", std::nullopt},
        {"\"text\"", std::nullopt},
        {"{not json", std::nullopt},
        {R"({"UpdatePending": "false"})", std::nullopt},
        {R"({"UpdatePending": 0})", std::nullopt},
        {R"({"UpdatePending": false, "RewardedData": 3})", std::nullopt},
        {R"({"BannerData": null})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto record = ServerData::FromJson(c.text);
        // The two are compared with an assertion that ends the test, so the expected value is not
        // dereferenced below when a document is accepted by mistake.
        ASSERT_EQ(record.has_value(), c.expected.has_value());
        if (record) {
            EXPECT_EQ(Of(*record), *c.expected);
        }
    }
    // Text after a NUL is still part of the body, and a number beyond a double is no document.
    for (const std::string& text : {std::string("{\"UpdatePending\": false}\0garbage", 33),
                                   std::string(R"({"UpdatePending": false, "n": 1e400})")}) {
        // The first text is built with an explicit length, because a string made from the bare
        // literal would end at the NUL. What was left, 24 characters, would be a valid document
        // and would be accepted.
        EXPECT_FALSE(ServerData::FromJson(text)) << text.size();
    }
}

class RemoteConfigTest : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        auto& r = server.Routes();
        // The handler holds body and status by value, since it is called long after this function
        // has returned.
        auto doc = [](std::string body, int status = 200) {
            return [body, status](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, "application/json");
            };
        };
        r.Get("/ok", doc(R"({"UpdatePending": false})"));
        r.Get("/malformed", doc("{\"UpdatePending\": fal"));
        r.Get("/wrongtype", doc(R"({"UpdatePending": "no", "BannerData": "Admob"})"));
        // This body parses to a record of defaults, so nothing but the status tells it from a real
        // configuration. The route below goes further: its body is one that would be accepted with
        // status 200.
        r.Get("/error", doc(R"({"message": "Not Found"})", 404));
        r.Get("/servererror", doc(R"({"UpdatePending": false})", 500));
        r.Get("/empty", doc(""));
        // The length counts 24 characters of valid document, the NUL and four more: 29. Without it
        // the body would stop at the NUL and be accepted.
        r.Get("/nul", doc(std::string("{\"UpdatePending\": false}\0junk", 29)));
        // Well-formed and of the right types, with over 71,680 characters of padding, so its size
        // is what there is to refuse.
        r.Get("/big", doc("{\"UpdatePending\": false, \"pad\": \"" + std::string(70 * 1024, 'x') + "\"}"));
        r.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Must stay well above the 0.3 s timeout that the test sets, or the answer would
            // arrive in time and be accepted.
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            res.set_content(R"({"UpdatePending": false})", "application/json");
        });
        server.Start();
    }
    void TearDown() override {
        // The runtime is taken down while the server still runs, so a request still open is not
        // cut off from the other end.
        AdsFixture::TearDown();
        server.Stop();
    }

    FetchJsonData& MakeFetcher(const std::string& url) {
        // "Authored" occurs neither in the defaults nor in a document, so finding it later proves
        // that nothing has replaced the record.
        record = std::make_shared<ServerData>();
        record->UpdatePending = true;
        record->BannerData = "Authored";
        auto* fetcher = tf::CreateObject("fetch").AddComponent<FetchJsonData>();
        fetcher->jsonURL = url;
        fetcher->m_ServerData = record;
        return *fetcher;
    }
    /// Runs the fetch sequence to its end (real time passes for the download).
    void RunFetch() {
        Frames(55);  // the one-second wait and the cached document
        // The subsystem is absent when no request has been made; the loop is then skipped, so the
        // offline tests can use this function too.
        auto* http = runtime->GetSubsystem<tf::HttpSystem>();
        // Frames advance the runtime's time, but the download needs real time. The deadline keeps
        // a request that doesn't end from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (http && http->InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Lets the fetcher take up the finished download before the record is checked.
        Frames(2);
    }

    static constexpr const char* kCached = R"({"UpdatePending": false, "BannerData": "Zevra"})";
    LoopbackServer server;
    std::shared_ptr<ServerData> record;
};

// At 49 frames, 0.98 s, the authored values are still there; at 51, 1.02 s, the cached document
// has been applied; the download comes last.
TEST_F(RemoteConfigTest, TheCacheFirstThenTheDownload) {
    tf::Prefs::SetString(MonetizationConstants::URL_JSON_KEY, kCached);
    MakeFetcher(server.Url("/ok"));
    Frames(49);
    EXPECT_EQ(record->BannerData, "Authored") << "nothing before one second";
    Frames(2);
    EXPECT_EQ(Of(*record), (Fields{false, "Zevra", "Admob", "Admob", "Admob"})) << "the cached document";
    RunFetch();
    // The downloaded document has no BannerData, and the result is "Admob", not the cached
    // "Zevra". Each document replaces the whole record and is not merged into the values before
    // it.
    EXPECT_EQ(Of(*record), (Fields{false, "Admob", "Admob", "Admob", "Admob"})) << "missing members take class defaults";
    // The body is cached as received, without the defaults filled in.
    EXPECT_EQ(tf::Prefs::GetString(MonetizationConstants::URL_JSON_KEY), R"({"UpdatePending": false})");
}

TEST_F(RemoteConfigTest, BadDownloadsChangeNothing) {
    // A 404 page that parses, and a 500 with a valid document, are refused like broken bodies.
    for (const char* path : {"/malformed", "/wrongtype", "/error", "/servererror", "/empty", "/nul", "/big", "/slow"}) {
        SCOPED_TRACE(path);
        TearDown();
        SetUp();
        // Comes after SetUp, which resets the settings and opens an empty store; placed before it,
        // both the override and the cached document below would be lost.
        tf::Settings::Override("ads", "timeoutSeconds", "0.3");
        tf::Prefs::SetString(MonetizationConstants::URL_JSON_KEY, kCached);
        MakeFetcher(server.Url(path));
        RunFetch();
        EXPECT_EQ(Of(*record), (Fields{false, "Zevra", "Admob", "Admob", "Admob"})) << "the cache stays in force";
        // A refused body must not reach the cache either, or the next start would begin with it.
        EXPECT_EQ(tf::Prefs::GetString(MonetizationConstants::URL_JSON_KEY), kCached);
    }
}

TEST_F(RemoteConfigTest, OfflineOrWithoutAnAddressOnlyTheCacheApplies) {
    for (const char* mode : {"offline", "no-address"}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        if (std::string(mode) == "offline") {
            tf::Application::ForceReachability("offline");
            MakeFetcher(server.Url("/ok"));
        } else {
            MakeFetcher("");
        }
        // It is enough to store this before the first frame, as the cache is read after the
        // one-second wait.
        tf::Prefs::SetString(MonetizationConstants::URL_JSON_KEY, kCached);
        RunFetch();
        EXPECT_EQ(record->BannerData, "Zevra");
        EXPECT_EQ(runtime->GetSubsystem<tf::HttpSystem>(), nullptr) << "no request was made";
    }
    // First run offline: the authored values stay and nothing is cached.
    TearDown();
    SetUp();
    tf::Application::ForceReachability("offline");
    MakeFetcher(server.Url("/ok"));
    RunFetch();
    EXPECT_EQ(record->BannerData, "Authored");
    EXPECT_FALSE(tf::Prefs::HasKey(MonetizationConstants::URL_JSON_KEY));
}

TEST_F(RemoteConfigTest, TimeoutsOutsideTheirRangeFallBackToTheDefaults) {
    // Zero would remove the limit and 1e300 cannot become milliseconds: each is reported and the
    // download goes ahead with the default limit.
    for (const char* value : {"0", "-1", "1e300"}) {
        SCOPED_TRACE(value);
        TearDown();
        SetUp();
        tf::Settings::Override("ads", "timeoutSeconds", value);
        // Starts capturing before the fetcher exists, so a message logged at any point of the
        // sequence is counted.
        tf::LogCapture capture;
        MakeFetcher(server.Url("/ok"));
        RunFetch();
        EXPECT_EQ(capture.Count(tf::LogLevel::Error, "settings: ads.timeoutSeconds must be more than 0"), 1);
        // The store is empty here and the authored value is true, so false can have come from the
        // download alone. It shows that the request was made in spite of the bad setting.
        EXPECT_FALSE(record->UpdatePending);
    }
}

// Two components in different objects name the same asset and must get one record, since the
// fetcher writes the values that the tiers read. The empty address keeps the network out of the
// test.
TEST_F(RemoteConfigTest, TheDataAssetIsOneRecordPerRun) {
    const std::string scene = R"({"objects": [
        {"id": "ads", "components": [{"type": "FetchJsonData", "m_ServerData": "data:ServerData", "jsonURL": ""}]},
        {"id": "tier", "components": [{"type": "EcpmBasedAdmob", "SData": "data:ServerData", "bannerPos": "TopLeft"}]}]})";
    LoadScene(scene);
    auto* fetcher = runtime->FindById("ads")->GetComponent<FetchJsonData>();
    auto* tier = runtime->FindById("tier")->GetComponent<EcpmBasedAdmob>();
    ASSERT_TRUE(fetcher->m_ServerData);
    EXPECT_EQ(fetcher->m_ServerData, tier->SData) << "shared by reference";
    EXPECT_EQ(tier->bannerPos, tf::AdPosition::TopLeft);
    EXPECT_TRUE(fetcher->m_ServerData->UpdatePending) << "the authored value";
    fetcher->m_ServerData->BannerData = "Changed";
    // Loads the scene a second time within the same run. The asset is not read again, so the
    // change made above is still there.
    LoadScene(scene, "Again");
    EXPECT_EQ(runtime->FindById("ads")->GetComponent<FetchJsonData>()->m_ServerData->BannerData, "Changed")
        << "changes last for the run";

    // Ends the run, and with it the changed record. The components found above belong to the old
    // runtime and are not used from here on.
    TearDown();
    SetUp();
    EXPECT_EQ(ServerData::Asset()->BannerData, "Admob") << "a new run reads the file again";
    EXPECT_THROW(LoadScene(R"({"objects": [{"id": "a", "components": [{"type": "FetchJsonData", "m_ServerData": "data:Nope"}]}]})"),
                 tf::SceneError);
    // The asset exists, but without the "data:" prefix the text is no reference. It has to be an
    // error, not a null record found much later.
    EXPECT_THROW(LoadScene(R"({"objects": [{"id": "a", "components": [{"type": "FetchJsonData", "m_ServerData": "ServerData"}]}]})"),
                 tf::SceneError);
}

}  // namespace
}  // namespace tftest
