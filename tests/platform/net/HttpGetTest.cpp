// HTTP GET against a loopback server, driven by the frame loop.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/net/HttpGet.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Dump.h"
#include "platform/net/LoopbackServer.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Serves each kind of answer from a local server, while the tests run frames to move their
// requests forward.
class HttpGetTest : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        auto& r = server.Routes();
        r.Get("/doc", [](const httplib::Request&, httplib::Response& res) { res.set_content("{\"a\": 1}", "application/json"); });
        r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"message\": \"Not Found\"}", "application/json");
        });
        r.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/doc"); });
        // Redirects to itself, so the request ends only when the client gives up following.
        r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // One byte more than /exact below: together the two fix the limit at 65536 bytes, with
        // that size itself still accepted.
        r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024 + 1, 'x'), "text/plain");
        });
        r.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        r.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // No length announced: the cap must hold while the body streams in.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                // Eight chunks of 16 KiB make 128 KiB, twice the cap, so the limit is passed while
                // the body is still arriving.
                const std::string chunk(16 * 1024, 'y');
                for (int i = 0; i < 8; ++i) sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        r.Get("/late", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            res.set_content("late but whole", "text/plain");
        });
        // Slow enough that a timeout, an abort or a shutdown comes well before the answer.
        r.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            res.set_content("late", "text/plain");
        });
        server.Start();
    }
    // The runtime goes down while the server is still up; after that, Stop ends the serving thread
    // and joins it.
    void TearDown() override {
        RuntimeFixture::TearDown();
        server.Stop();
    }

    /// Runs frames (in real time) until the request is done.
    void Await(const std::shared_ptr<tf::HttpGet>& request) {
        // A request that hangs fails its test after ten seconds instead of blocking the whole run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Requests finish through the frame loop, so waiting has to run frames; the short sleep
        // gives the server real time to answer.
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves this helper only; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(request->IsDone()) << request->Url();
    }

    LoopbackServer server;
};

TEST_F(HttpGetTest, ResponsesAndFailures) {
    // Three outcomes are told apart. A success has a body and no error. A 404 did get its answer,
    // so it keeps its body and has no error text, yet does not succeed. A broken-off transfer
    // keeps the last status seen, such as 302 or 200, but drops the body and explains itself in
    // the error.
    const struct {
        const char* path;
        bool succeeded;
        long status;
        std::string body;
        const char* errorContains;
    } cases[] = {
        {"/doc", true, 200, "{\"a\": 1}", ""},
        {"/missing", false, 404, "{\"message\": \"Not Found\"}", ""},  // a response, but not a success
        {"/moved", true, 200, "{\"a\": 1}", ""},
        {"/loop", false, 302, "", "redirect"},
        {"/exact", true, 200, std::string(64 * 1024, 'x'), ""},
        {"/big", false, 200, "", "larger than 65536"},
        {"/chunked", false, 200, "", "larger than 65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = tf::HttpGet::Send(server.Url(c.path));
        EXPECT_FALSE(request->IsDone()) << "never finishes inside Send";
        Await(request);
        EXPECT_EQ(request->Succeeded(), c.succeeded);
        EXPECT_EQ(request->StatusCode(), c.status);
        EXPECT_EQ(request->Text(), c.body);
        // Tests the first character: a row with an empty text demands that there be no error at
        // all.
        if (*c.errorContains)
            EXPECT_NE(request->Error().find(c.errorContains), std::string::npos) << request->Error();
        else
            EXPECT_EQ(request->Error(), "");
    }
}

TEST_F(HttpGetTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "", "127.0.0.1/doc",
                            "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        auto request = tf::HttpGet::Send(url);
        // Unlike an accepted request, which is never done on return from Send, a refused one is
        // finished at once and needs no frame.
        EXPECT_TRUE(request->IsDone()) << "refused before any connection";
        EXPECT_FALSE(request->Succeeded());
        EXPECT_NE(request->Error().find("refused"), std::string::npos);
    }
    // Has to stand before the request below, which is accepted and does start a transfer.
    EXPECT_EQ(runtime->GetSubsystem<tf::HttpSystem>(), nullptr) << "no transfer was started";

    // Scheme case does not matter, and a redirect to another scheme is refused by the library.
    auto upper = tf::HttpGet::Send("HTTP://127.0.0.1:" + server.Url("/doc").substr(17));
    // substr(17) cuts off the lower-case scheme, the host and the colon, 7 + 9 + 1 characters, so
    // the address differs from the usual one only in the case of its scheme.
    Await(upper);
    EXPECT_TRUE(upper->Succeeded());
}

TEST_F(HttpGetTest, TheTransferTimesOut) {
    tf::HttpOptions options;
    options.timeoutMs = 200;
    const auto started = std::chrono::steady_clock::now();
    auto request = tf::HttpGet::Send(server.Url("/slow"), options);
    Await(request);
    EXPECT_FALSE(request->Succeeded());
    // No response had arrived by the deadline, so there is no status to report.
    EXPECT_EQ(request->StatusCode(), 0);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    // The route answers after 1200 ms; ending in less than 1000 shows that the 200 ms limit
    // stopped the transfer, not the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
}

TEST_F(HttpGetTest, ReleasingOrAbortingStopsTheTransfer) {
    // In real time, so that frames go by while the transfer is in flight.
    runtime.reset();
    // Made with default options, without the fixed frame duration that the repeat test sets.
    runtime = std::make_unique<tf::Runtime>();
    auto& system = tf::HttpSystem::Of(*runtime);
    {
        auto dropped = tf::HttpGet::Send(server.Url("/slow"));
        Frames(1);
        EXPECT_EQ(system.InFlight(), 1u);
    }
    // Leaving the block released the test's handle. The transfer must stop right there, without
    // another frame, so the system may not keep a request alive by itself.
    EXPECT_EQ(system.InFlight(), 0u);

    auto aborted = tf::HttpGet::Send(server.Url("/slow"));
    aborted->Abort();
    // Abort completes the request on the spot, which also frees anyone who waits for it.
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Error(), "aborted");
    EXPECT_EQ(system.InFlight(), 0u);

    auto pending = tf::HttpGet::Send(server.Url("/slow"));
    runtime->Shutdown();
    // Shutdown must finish open requests too; otherwise a handle that outlives the runtime would
    // wait forever.
    EXPECT_TRUE(pending->IsDone());
    EXPECT_FALSE(pending->Succeeded());
}

// A routine waits for the request like for any other operation.
struct Fetcher : tf::Component {
    TF_COMPONENT(Fetcher)
public:
    std::string url, body;
    bool finished = false;
    // Suspends at co_await until the request is done. The flag is set last, so whoever sees
    // finished can rely on body being filled.
    tf::Routine Run() {
        auto request = tf::HttpGet::Send(url);
        co_await request;
        body = request->Text();
        finished = true;
    }
};

TEST_F(HttpGetTest, ARoutineAwaitsTheRequest) {
    auto* fetcher = tf::CreateObject("fetcher").AddComponent<Fetcher>();
    fetcher->url = server.Url("/doc");
    fetcher->StartRoutine(fetcher->Run());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fetcher->finished && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(fetcher->finished);
    EXPECT_EQ(fetcher->body, "{\"a\": 1}");
}

// Downloads in its first frame and notes the frame in which the answer arrived.
struct Downloader : tf::Component {
    TF_COMPONENT(Downloader)
public:
    // Static because the component is created from scene text and starts by itself: a test has no
    // instance to set the address on before the download begins. It must be assigned before the
    // scene is activated.
    static inline std::string url;
    std::string body;
    int doneFrame = 0;
    // Reflected so that both values show up in the state dump, which is what the runs are compared
    // by.
    static void Reflect(tf::TypeBuilder<Downloader>& t) {
        t.Field("body", &Downloader::body);
        t.Field("doneFrame", &Downloader::doneFrame);
    }

protected:
    void OnStart() override { StartRoutine(Run()); }
    tf::Routine Run() {
        auto request = tf::HttpGet::Send(url);
        co_await request;
        body = request->Text();
        doneFrame = static_cast<int>(tf::Time::FrameCount());
    }
};

TEST_F(HttpGetTest, FixedStepRunsWithADownloadRepeatExactly) {
    tf::ComponentRegistry::Instance().Register<Downloader>();
    Downloader::url = server.Url("/late");  // slower than many (instant) frames
    std::vector<std::string> dumps;
    for (int run = 0; run < 5; ++run) {
        // Destroys the old runtime first. Assigning over it directly would construct the new one
        // while the old one still lived.
        runtime.reset();
        tf::RuntimeOptions options;
        // With a fixed step, frames take almost no real time while the answer takes 30 ms. If
        // frames simply ran on, the arrival would fall into a varying frame or after all five; the
        // frame has to wait for the transfer instead.
        options.fixedFrameDuration = kDt;
        runtime = std::make_unique<tf::Runtime>(options);
        runtime->ActivateDocument(*tf::ParseSceneText(R"({"objects": [{"id": "d", "components": [{"type": "Downloader"}]}]})", "D.json"),
                                  "D", -1, {});
        Frames(5);
        dumps.push_back(tf::DumpState(*runtime).dump());
    }
    // The first run is the reference that the other four must match text for text.
    for (int run = 1; run < 5; ++run) EXPECT_EQ(dumps[run], dumps[0]) << "run " << run + 1;
    const auto fields = tf::Json::parse(dumps[0])["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(fields["body"], "late but whole");
    EXPECT_EQ(fields["doneFrame"], 1) << "sent in frame 1's start phase, answered in its background phase";
}

}  // namespace
}  // namespace tftest
