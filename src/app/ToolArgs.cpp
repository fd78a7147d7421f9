/*
 * Splits the words of the authoring commands and tells whether two paths lead to one file.
 * ParseToolCall takes the words from ParseToolArgs and matches them against the caller's verbs; a
 * failure in either returns nothing with `problem` filled in. StoreFileAt asks SameFile about each
 * store file, and SameFile turns to Landing while one of its paths does not exist.
 */
#include "app/ToolArgs.h"

#include "platform/notify/DesktopNotifications.h"
#include "platform/prefs/Prefs.h"

std::optional<ToolArgs> ParseToolArgs(const std::vector<std::string>& args, std::string& problem) {
    ToolArgs parsed;
    bool dirGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            // The next argument is taken as the folder whatever it looks like, even with leading
            // dashes; only a missing or empty one is refused.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--data-dir needs a folder";
                return std::nullopt;
            }
            if (dirGiven) {
                problem = "--data-dir given twice";
                return std::nullopt;
            }
            // Steps over the folder too, so that the loop does not take it for a word.
            parsed.dataDir = args[++i];
            dirGiven = true;
        } else if (args[i].starts_with("--")) {
            problem = "unknown option " + args[i];
            return std::nullopt;
        } else {
            parsed.words.push_back(args[i]);
        }
    }
    if (!dirGiven) parsed.dataDir = tf::Prefs::DefaultDataDir();
    // ParseToolCall reads words[0] unchecked and relies on this test.
    if (parsed.words.empty()) {
        problem = "missing command";
        return std::nullopt;
    }
    return parsed;
}

std::optional<ToolCall> ParseToolCall(const std::vector<std::string>& args, std::span<const ToolVerb> verbs,
                                      std::string& problem) {
    const std::optional<ToolArgs> tool = ParseToolArgs(args, problem);
    if (!tool) return std::nullopt;
    const std::vector<std::string>& words = tool->words;
    for (const ToolVerb& verb : verbs) {
        if (words[0] != verb.name) continue;
        // The count includes the verb itself, so "list x" has 2 words where 1 is wanted and is
        // refused.
        const std::size_t wanted = verb.operand.empty() ? 1 : 2;
        if (words.size() != wanted) {
            problem = verb.operand.empty() ? words[0] + " takes no arguments"
                                           : words[0] + " needs exactly one " + std::string(verb.operand);
            return std::nullopt;
        }
        return ToolCall{words[0], wanted == 2 ? words[1] : std::string(), tool->dataDir};
    }
    problem = "unknown command " + words[0];
    return std::nullopt;
}

namespace {

// Where a write to `file` lands: its chain of symbolic links followed (a link may lead to a
// file not made yet), then the folders' links resolved.
std::filesystem::path Landing(std::filesystem::path file, std::error_code& ec) {
    // The limit of 40 hops ends a cycle of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(file, ec); ++hops) {
        const std::filesystem::path next = std::filesystem::read_symlink(file, ec);
        if (ec) return {};
        // A relative target counts from the link's own folder: data/a leading to ../b becomes
        // data/../b, which weakly_canonical then tidies.
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return std::filesystem::weakly_canonical(file, ec);
}

}  // namespace

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // Comparing the files themselves also catches hard links, whose paths differ however they are
    // resolved.
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
    const auto ca = Landing(a, ec);
    // A path that cannot be resolved counts as a different file.
    if (ec) return false;
    const auto cb = Landing(b, ec);
    return !ec && ca == cb;
}

std::string StoreFileAt(const std::filesystem::path& output, const std::filesystem::path& dataDir) {
    // The side files are the database's name plus a suffix, so a change of FileName carries over
    // to all four entries.
    const std::string database = tf::PrefsStore::FileName;
    const struct {
        std::string name;
        const char* what;
    } files[] = {
        {database, "the preferences store"},
        {database + "-journal", "the preferences store's journal"},
        {database + "-wal", "the preferences store's write-ahead log"},
        {database + "-shm", "the preferences store's shared memory"},
        {tf::DesktopNotifications::FileName, "the reminder schedule"},
        {tf::DesktopNotifications::LockName, "the reminder schedule's lock"},
    };
    for (const auto& f : files)
        if (SameFile(output, dataDir / f.name)) return f.what;
    return {};
}
