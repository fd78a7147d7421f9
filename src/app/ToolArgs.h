#pragma once
// The arguments of the authoring commands (prefs, progress): words and an optional --data-dir.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ToolArgs {
    std::vector<std::string> words;
    std::filesystem::path dataDir;  ///< the player's data folder unless --data-dir is given
};

/// Splits `args`; on bad input returns nothing and says why in `problem`.
std::optional<ToolArgs> ParseToolArgs(const std::vector<std::string>& args, std::string& problem);

/// Whether two paths name one file (the same device and inode), or, while either does not exist
/// yet, the same place (where the chain of symbolic links leads). An output that is one of a
/// command's inputs would destroy it.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// Empty, or what `output` is of the data folder's own store (its preferences database with the
/// database's journal and WAL files, the reminder schedule and its lock), by device and inode or
/// by place as SameFile tells: an output there would destroy what the player earned.
std::string StoreFileAt(const std::filesystem::path& output, const std::filesystem::path& dataDir);
