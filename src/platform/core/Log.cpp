/*
 * Turns each log call into a record, prints it to the console when the switch is on, and passes it
 * to the registered sinks in the order they were added. The level shortcuts funnel into Write, and
 * the settings share one state guarded by one mutex. LogCapture is itself such a sink, registered
 * for as long as it lives.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace tf {

namespace {

struct LogState {
    std::mutex mutex;  // lines may come from library threads (audio, ad simulators)
    bool enabled = true;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
    std::function<long()> frameSource;
};

LogState& State() {
    // Built on first use, so logging also works from the static initialisers of other files.
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    LogState& s = State();
    // Held until the last sink returns. The mutex is not recursive, so a sink, the frame source or
    // a LogId override must not call back into Log.
    std::lock_guard lock(s.mutex);
    LogRecord record;
    record.frame = s.frameSource ? s.frameSource() : 0;
    record.level = level;
    record.message = std::string(message);
    if (context) record.context = context->LogId();
    if (s.enabled) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (record.context.empty())
            std::fprintf(out, "[%s] %s\n", ToString(level), record.message.c_str());
        else
            std::fprintf(out, "[%s] %s (%s)\n", ToString(level), record.message.c_str(), record.context.c_str());
    }
    for (auto& [id, sink] : s.sinks) sink(record);
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Log::Enabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so removing a sink twice cannot hit a newer one.
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetFrameSource(std::function<long()> source) {
    std::lock_guard lock(State().mutex);
    State().frameSource = std::move(source);
}

LogCapture::LogCapture() : m_Id(Log::AddSink([this](const LogRecord& r) { m_Records.push_back(r); })) {}
// Runs before m_Records is destroyed; RemoveSink waits for the lock, so no line arrives
// afterwards.
LogCapture::~LogCapture() { Log::RemoveSink(m_Id); }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    // A match adds 1; an empty text matches every record.
    for (const auto& r : m_Records) n += r.message.find(text) != std::string::npos;
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& r : m_Records) n += r.level == level && r.message.find(text) != std::string::npos;
    return n;
}

}  // namespace tf
