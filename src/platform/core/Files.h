#pragma once
// Whole-file reads and all-or-nothing writes for files named from outside (scene files, scripts,
// records, dumps, logs, baked meshes).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

/// The most a whole-file read takes when its caller names no maximum of its own. A name from
/// outside may be /dev/zero or a huge file: every read stops at a cap instead of exhausting memory.
inline constexpr std::size_t DefaultMaxFileBytes = std::size_t{64} << 20;

/// Reads all of `file` into `text`, at most `maxBytes` of it. On failure returns false and sets
/// `error` ("is a folder", "cannot be read (No such file or directory)", "is larger than 16 MiB,
/// the most it may be"); never throws.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error,
                   std::size_t maxBytes = DefaultMaxFileBytes);

/// "512 bytes", "4 KiB", "16 MiB": a size as a message says it.
std::string DescribeSize(std::size_t bytes);

/// Empty when `file` could be written by an OutputFile (its folder exists, it is no folder
/// itself), else what stands in the way. Looks only; creates nothing.
std::string CheckWritable(const std::filesystem::path& file);

/// A file that is replaced only when all of it was written: bytes go to a temporary file of a
/// name of its own beside the target, which Commit() syncs and renames over the target. Without a
/// successful Commit() the target keeps what it held and the temporary file is removed.
/// A symbolic link stays: the file it leads to is the one replaced. A target that exists and is
/// not a regular file (a device, a pipe, /dev/stdout on a pipe) is written in place, so a reader
/// of a pipe gets the bytes. A folder is refused by name. Any name the folder takes can be
/// written: the temporary name is cut to fit.
class OutputFile {
public:
    explicit OutputFile(std::filesystem::path target) : m_Target(std::move(target)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Creates the temporary file; false with `error` set when it cannot be made.
    bool Open(std::string& error);
    bool IsOpen() const { return m_Fd >= 0; }
    /// Appends; the first failure is kept and reported by Commit().
    void Write(std::string_view bytes);
    /// Syncs, closes and renames over the target. False with `error` when anything failed.
    bool Commit(std::string& error);
    /// Drops what was written; the target stays as it was.
    void Discard();

    const std::filesystem::path& Target() const { return m_Target; }

private:
    std::filesystem::path m_Target, m_Written, m_Temporary;  // m_Written: the target, links followed
    int m_Fd = -1;
    int m_Errno = 0;
    bool m_InPlace = false;
};

/// Writes `bytes` to `file` through an OutputFile.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace tf
