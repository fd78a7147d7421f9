// The game in a browser. The page (src/web/page/index.html) mounts the store's IndexedDB folder,
// fetches the files the URL names and then calls main; from there the browser drives the frames.
// What the page and the tests can see and do is on window.tidefang (docs/web.md).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/RunPlan.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/net/web/HttpWeb.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Dump.h"
#include "web/WebArguments.h"

namespace {

std::unique_ptr<tidefang::GameRun> g_Run;
tidefang::RunPlan g_Plan;  // kept for another run from the ended page
std::vector<tidefang::web::FetchedFile> g_Fetched;
int g_LogSink = 0;
bool g_LogToConsole = false;  // `log`: each run's log lines as JSON on the console
double g_NextReminderCheck = 0;

EM_JS(char*, tf_web_query, (), {
    return allocateUTF8(window.location.search);
});

// The page's view of the run: state is "running", "finished" or "error".
EM_JS(void, tf_web_state, (const char* state, const char* detail, int code), {
    Module.tidefangSetState(UTF8ToString(state), UTF8ToString(detail), code);
});

EM_JS(void, tf_web_frame, (int frame), {
    window.tidefang.frame = frame;
});

// Persists the store's folder to IndexedDB when a file in it changed (a commit or a schedule
// written): one IndexedDB transaction per sync, so a tab closed meanwhile keeps the old state.
EM_JS(void, tf_web_persist, (), {
    Module.tidefangPersist();
});

EM_JS(void, tf_web_offer_download, (const char* path, const char* name), {
    Module.tidefangOfferDownload(UTF8ToString(path), UTF8ToString(name));
});

// What the page could not fetch of the files the URL names (one line each), or null.
EM_JS(char*, tf_web_fetch_errors, (), {
    const errors = Module.tidefangFetchErrors || [];
    return errors.length ? allocateUTF8(errors.join("\n")) : 0;
});

void Fail(const std::string& raw) {
    const std::string message = tidefang::web::NameAddresses(raw, g_Fetched);
    std::fprintf(stderr, "tidefang: %s\n", message.c_str());
    tf_web_state("error", message.c_str(), 2);
}

// Reminders that have come due are shown as the desktop's timer would show them.
void DeliverReminders() {
    // A replay never reads the data folder.
    if (g_Plan.replay || !tf::Runtime::Exists() || tf::Time::RealtimeSinceStartup() < g_NextReminderCheck) return;
    g_NextReminderCheck = tf::Time::RealtimeSinceStartup() + 60;
    try {
        tf::DesktopNotifications schedule(tidefang::web::kDataDir);
        auto service = tf::MakeFreedesktopService({});
        schedule.DeliverDue(*service);
    } catch (const std::exception& e) {
        tf::Log::Warning(std::string("reminders: ") + e.what());
    }
}

void EndRun() {
    if (!g_Run) return;
    const int code = g_Run->Finish();
    g_Run.reset();
    if (g_LogSink) tf::Log::RemoveSink(g_LogSink);
    g_LogSink = 0;
    tf_web_persist();
    tf_web_offer_download(tidefang::web::kRecordFile, "tidefang-recording.json");
    tf_web_state("finished", "", code);
    emscripten_cancel_main_loop();
}

void Frame() {
    if (!g_Run) return;
    // A fixed-step run waits for its downloads between frames, so each finishes at a fixed frame.
    if (tf::Runtime::Exists() && tf::Runtime::Current().Deterministic() && tf::HttpRequestsAwaitingResponse() > 0)
        return;
    const bool more = g_Run->Step();
    tf_web_frame(static_cast<int>(tf::Time::FrameCount()));
    tf_web_persist();
    DeliverReminders();
    if (!more) EndRun();
}

// A page that is hidden (another tab, the phone's home screen) loses focus as a window does,
// which opens the pause panel; its return gives focus back. (The page suspends the audio itself:
// no frame runs while it is hidden.)
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_Run) tf::Input::QueueFocus(!e->hidden);
    return EM_FALSE;
}

// A run of the plan; false (the page showing why) when it cannot start.
bool StartRun() {
    if (g_LogToConsole) {
        g_LogSink = tf::Log::AddSink([](const tf::LogRecord& r) {
            tf::Json line{{"frame", r.frame}, {"level", tf::ToString(r.level)}, {"message", r.message}};
            if (!r.context.empty()) line["context"] = r.context;
            std::printf("%s\n", tf::DumpJson(line).c_str());
        });
    }
    std::string error;
    g_Run = tidefang::GameRun::Start(g_Plan, error);
    if (!g_Run) {
        if (g_LogSink) tf::Log::RemoveSink(g_LogSink);
        g_LogSink = 0;
        Fail(error);
        return false;
    }
    tf_web_state("running", "", 0);
    // The browser's animation frames pace the loop; the runtime's clock (or the fixed step) times it.
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return true;
}

}  // namespace

extern "C" {

// The run ends as the window's close ends it: hooks, the store saved, a recording offered.
EMSCRIPTEN_KEEPALIVE void tidefang_web_quit() { EndRun(); }

// The scene state as the command line's --dump writes it; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* tidefang_web_dump() {
    if (!tf::Runtime::Exists()) return nullptr;
    const std::string text = tf::DumpJson(tf::DumpState(tf::Runtime::Current()), 2);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Where a finger presses the object `id` (the centre of its screen rectangle, as input scripts
// press it), in drawing-buffer pixels from the bottom left; 0 when it has no place on the screen
// now. Tests turn this into the page point of a real touch.
EMSCRIPTEN_KEEPALIVE int tidefang_web_screen_center(const char* id, float* out) {
    if (!tf::Runtime::Exists()) return 0;
    const tf::SceneObject* object = tf::Runtime::Current().FindById(id);
    const std::optional<tf::Vec2> centre = object ? tf::ScreenCenterOf(*object) : std::nullopt;
    if (!centre) return 0;
    out[0] = centre->x;
    out[1] = centre->y;
    return 1;
}

// Another run from the page that says the last one ended: the same plan, the files already here.
EMSCRIPTEN_KEEPALIVE void tidefang_web_again() {
    if (g_Run) return;
    StartRun();
}

// The tab is going away: what is set is committed now, and the page persists it.
EMSCRIPTEN_KEEPALIVE void tidefang_web_pagehide() {
    if (g_Run && tf::Prefs::IsOpen()) tf::Prefs::Save();
    tf_web_persist();
}

}  // extern "C"

int main() {
    char* query = tf_web_query();
    const std::string search = query ? query : "";
    std::free(query);
    tidefang::RunOptions options;
    bool logToConsole = false;
    try {
        auto web = tidefang::web::ParseQuery(search);
        logToConsole = web.logToConsole;
        g_Fetched = web.fetched;
        options = tidefang::ParseCommandLine(web.args);
    } catch (const tidefang::UsageError& e) {
        Fail(e.what());
        return 0;
    }
    if (char* errors = tf_web_fetch_errors()) {
        const std::string text = errors;
        std::free(errors);
        Fail(text);
        return 0;
    }
    options.headless = false;
    options.glApi = "gles";  // WebGL 2
    // A replay takes its preferences from the recording and refuses a data folder.
    if (options.replay.empty()) options.dataDir = tidefang::web::kDataDir;
    options.assetsDir = tidefang::web::kAssetsDir;
    tidefang::RunPlan& plan = g_Plan;
    try {
        plan = tidefang::MakeRunPlan(options);
    } catch (const tidefang::UsageError& e) {
        Fail(e.what());
        return 0;
    }
    g_LogToConsole = logToConsole;
    if (!StartRun()) return 0;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    return 0;
}
