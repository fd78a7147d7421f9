#include "app/ProgressCommand.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "foundation/GameData.h"
#include "app/ToolArgs.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/ComponentRegistry.h"

namespace {

constexpr const char* Usage =
    "usage: tidefang progress show [--data-dir DIR] | tidefang progress override FILE [--data-dir DIR]";

constexpr ToolVerb Verbs[] = {{"show", ""}, {"override", "FILE"}};

// While a command runs, log lines go to `err` only, so `out` carries nothing but the record.
class LogToStream {
public:
    // Remembers whether logging was enabled, so that the destructor can restore the caller's
    // choice. The sink captures `this` and the stream, which is why the class cannot be copied and
    // `err` must outlive it.
    explicit LogToStream(std::ostream& err) : m_WasEnabled(tf::Log::Enabled()) {
        tf::Log::SetEnabled(false);
        m_Sink = tf::Log::AddSink([&err, this](const tf::LogRecord& r) {
            err << "[" << tf::ToString(r.level) << "] " << r.message << "\n";
            m_Errors += r.level == tf::LogLevel::Error;
        });
    }
    ~LogToStream() {
        tf::Log::RemoveSink(m_Sink);
        tf::Log::SetEnabled(m_WasEnabled);
    }
    LogToStream(const LogToStream&) = delete;
    LogToStream& operator=(const LogToStream&) = delete;
    int Errors() const { return m_Errors; }

private:
    bool m_WasEnabled;
    int m_Sink = 0;
    int m_Errors = 0;
};

// Opens the data folder's store as the process-wide one for the command and closes it after.
class CommandStore {
public:
    // A record still in memory may belong to another data folder, so it is dropped before the new
    // store opens.
    explicit CommandStore(const std::filesystem::path& dir, bool readOnly = false) {
        Record::Unload();
        if (readOnly)
            tf::Prefs::OpenReadOnly(dir);
        else
            tf::Prefs::Open(dir);
    }
    // The record goes before the store it was loaded from, and the next user of either starts with
    // nothing left over from this command.
    ~CommandStore() {
        Record::Unload();
        tf::Prefs::Close();
    }
    CommandStore(const CommandStore&) = delete;
    CommandStore& operator=(const CommandStore&) = delete;

private:
    using Record = DataManagementX::DataBase<GameData>;
};

// True when the data folder already holds a record, which can then be shown without writing
// (read-only or full media).
bool HasStoredRecord(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::exists(dir / tf::PrefsStore::FileName, ec)) return false;
    const auto store = tf::PrefsStore::OpenReadOnly(dir);
    // The key is the full type name followed by "_DATA_KEY", so it has to stay in step with the
    // name under which the record is stored.
    return store->HasKey(std::string(GameData::FullName) + "_DATA_KEY");
}

int Show(const ToolCall& p, std::ostream& out, std::ostream& err) {
    const bool readOnly = HasStoredRecord(p.dataDir);
    CommandStore store(p.dataDir, readOnly);
    if (!readOnly && !tf::Prefs::Store().IsPersistent()) {
        err << "progress: the preferences in " << p.dataDir.string() << " cannot be used\n";
        return 1;
    }
    try {
        // Load, not Instance: a tool reports an unreadable record instead of setting it aside.
        DataManagementX::DataBase<GameData>::Load();
        out << DataManagementX::DataBase<GameData>::Instance().ToJson() << "\n";
    } catch (const std::exception& e) {
        err << "progress: the stored record cannot be read: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int Override(const ToolCall& p, std::ostream& out, std::ostream& err) {
    const std::filesystem::path file = p.operand;
    // A record is a few hundred bytes; even an indented one by hand stays far below this.
    constexpr std::size_t maxRecordBytes = 64 * 1024;
    std::string text, error;
    if (!tf::ReadWholeFile(file, text, error, maxRecordBytes)) {
        err << "progress: " << file.string() << " " << error << "\n";
        return 1;
    }
    std::optional<GameData> record;
    try {
        record = GameData::FromJson(text);
        // The game loads a record outside the ranges and bounds it; a tool writes only good ones.
        record->Validate();
    } catch (const std::exception& e) {
        err << "progress: " << file.string() << " is not a valid record: " << e.what() << "\n";
        return 1;
    }
    CommandStore store(p.dataDir);
    if (!tf::Prefs::Store().IsPersistent()) {
        err << "progress: the preferences in " << p.dataDir.string() << " cannot be used\n";
        return 1;
    }
    try {
        DataManagementX::DataBase<GameData>::Override_Data(*record);
    } catch (const std::exception& e) {
        err << "progress: the record could not be stored: " << e.what() << "\n";
        return 1;
    }
    if (tf::Prefs::Store().HasPendingChanges()) {
        err << "progress: the record could not be saved\n";
        return 1;
    }
    out << record->ToJson() << "\n";
    return 0;
}

}  // namespace

int ProgressCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const std::optional<ToolCall> parsed = ParseToolCall(args, Verbs, problem);
    if (!parsed) {
        err << "progress: " << problem << " (" << Usage << ")\n";
        return 2;
    }
    LogToStream logs(err);
    return parsed->verb == "show" ? Show(*parsed, out, err) : Override(*parsed, out, err);
}
