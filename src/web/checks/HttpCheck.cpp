// A browser check of HTTP's web form (scripts/web_http_check.sh): requests to the page's own
// server, stepped by the browser's frames on a wall-clock runtime, each case's outcome printed as
// one JSON line and window.httpCheck set when all are done.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/core/Runtime.h"
#include "platform/net/HttpGet.h"

namespace {

struct Case {
    // The key of this case's entry in the printed JSON, so it must differ from the others.
    std::string name;
    std::shared_ptr<tf::HttpGet> request;
    bool abortAfterSend = false;
};

// Globals, because the browser calls Frame without arguments and goes on doing so after main has
// returned.
std::unique_ptr<tf::Runtime> g_Runtime;
std::vector<Case> g_Cases;
int g_Frames = 0;

// The string is allocated on the C heap by the script; the caller frees it.
EM_JS(char*, tf_check_origin, (), { return allocateUTF8(window.location.origin); });
EM_JS(void, tf_check_done, (const char* json), { window.httpCheck = JSON.parse(UTF8ToString(json)); });

// Runs one frame, then returns early while a request is pending. From frame 3000 on it reports
// anyway, and a request still open shows "done": false.
void Frame() {
    g_Runtime->Frame();
    ++g_Frames;
    for (const Case& c : g_Cases)
        if (!c.request->IsDone() && g_Frames < 3000) return;
    tf::Json out = tf::Json::object();
    for (const Case& c : g_Cases)
        out[c.name] = {{"done", c.request->IsDone()}, {"ok", c.request->Succeeded()}, {"status", c.request->StatusCode()},
                       {"error", c.request->Error()}, {"bytes", c.request->Text().size()}};
    std::printf("%s\n", tf::DumpJson(out).c_str());
    tf_check_done(tf::DumpJson(out).c_str());
    emscripten_cancel_main_loop();
}

}  // namespace

int main() {
    char* origin = tf_check_origin();
    const std::string base = origin;
    std::free(origin);
    g_Runtime = std::make_unique<tf::Runtime>();
    tf::HttpOptions small;
    // A limit of 1024 bytes, for the case whose body must be refused as too large.
    small.maxBodyBytes = 1024;
    tf::HttpOptions quick;
    // 300 ms, for the case that must time out on the slow path.
    quick.timeoutMs = 300;
    g_Cases.push_back({"ok", tf::HttpGet::Send(base + "/check/small.json")});
    g_Cases.push_back({"missing", tf::HttpGet::Send(base + "/check/none.json")});
    g_Cases.push_back({"tooLarge", tf::HttpGet::Send(base + "/check/large.bin", small)});
    g_Cases.push_back({"refused", tf::HttpGet::Send("file:///etc/passwd")});
    g_Cases.push_back({"timeout", tf::HttpGet::Send(base + "/check/slow", quick)});
    g_Cases.push_back({"aborted", tf::HttpGet::Send(base + "/check/slow")});
    // Aborted before the first frame runs.
    g_Cases.back().request->Abort();
    // 0 leaves the pace to the browser's animation frames; EM_FALSE lets this call return, so main
    // ends while the loop goes on.
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return 0;
}
