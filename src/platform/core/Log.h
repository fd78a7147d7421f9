#pragma once
// The debug log: three levels, an optional context object, and the process-wide logger switch.
//
// The switch only silences the console; every line still reaches the sinks (the JSON-lines file
// of a headless run, test captures). Runtime modules tag their lines ("scene: ...", "prefs: ...");
// the game's own texts are written as they are specified.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Object;

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

struct LogRecord {
    long frame = 0;
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context;  ///< the context object's id, empty when there is none
};

class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    /// The logger switch: when off, nothing is printed to the console. Sinks still receive lines.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    using Sink = std::function<void(const LogRecord&)>;
    /// Adds a receiver of every line; returns an id for RemoveSink. Main thread only.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    /// Where frame numbers come from (the runtime installs Time's frame count).
    static void SetFrameSource(std::function<long()> source);
};

/// Collects log lines while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return m_Records; }
    /// Number of lines whose message contains `text` (at `level`, or any level).
    int Count(std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    void Clear() { m_Records.clear(); }

private:
    int m_Id;
    std::vector<LogRecord> m_Records;
};

}  // namespace tf
