#pragma once
// The arguments of the authoring commands (prefs, progress, reminders): words and an optional
// --data-dir, and the verb grammar they share.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ToolArgs {
    std::vector<std::string> words;
    std::filesystem::path dataDir;  ///< the player's data folder unless --data-dir is given
};

/// Splits `args`; on bad input returns nothing and says why in `problem`.
std::optional<ToolArgs> ParseToolArgs(const std::vector<std::string>& args, std::string& problem);

/// A verb of a command and what it takes: `operand` names its one operand in messages ("KEY",
/// "FILE"), or is empty for a verb that takes none.
struct ToolVerb {
    std::string_view name;
    std::string_view operand;
};

struct ToolCall {
    std::string verb;
    std::string operand;  ///< empty for a verb that takes none
    std::filesystem::path dataDir;
};

/// ParseToolArgs, then the words as one of `verbs` with exactly what it takes; on bad input
/// returns nothing and says why in `problem` ("unknown command X", "X needs exactly one KEY",
/// "X takes no arguments").
std::optional<ToolCall> ParseToolCall(const std::vector<std::string>& args, std::span<const ToolVerb> verbs,
                                      std::string& problem);

/// Whether two paths name one file (the same device and inode), or, while either does not exist
/// yet, the same place (where the chain of symbolic links leads). An output that is one of a
/// command's inputs would destroy it.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// Empty, or what `output` is of the data folder's own store (its preferences database with the
/// database's journal and WAL files, the reminder schedule and its lock), by device and inode or
/// by place as SameFile tells: an output there would destroy what the player earned.
std::string StoreFileAt(const std::filesystem::path& output, const std::filesystem::path& dataDir);
