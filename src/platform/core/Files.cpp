#include "platform/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// The path that a write to `target` changes: `target` itself, or where its chain of symbolic
// links ends (which need not exist yet). Sets `problem` for a loop or a link that cannot be read.
std::filesystem::path FollowLinks(const std::filesystem::path& target, std::string& problem) {
    std::filesystem::path at = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info{};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) {
            problem = "the link " + at.string() + " cannot be read (" + ec.message() + ")";
            return {};
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    problem = "too many levels of symbolic links";
    return {};
}

// A name of its own beside `file`. The target's name is shortened when it and the suffix would
// pass the folder's longest name, so every name that can be written has a temporary one.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = longest > 0 ? static_cast<std::size_t>(longest) : 255;
    std::string name = file.filename().string();
    if (name.size() + suffix.size() > limit) name.resize(limit > suffix.size() ? limit - suffix.size() : 0);
    return file.parent_path() / (name + suffix);
}

}  // namespace

std::string DescribeSize(std::size_t bytes) {
    constexpr std::size_t KiB = 1024, MiB = KiB * 1024;
    if (bytes >= MiB && bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
    if (bytes >= KiB && bytes % KiB == 0) return std::to_string(bytes / KiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error, std::size_t maxBytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read (" + Reason(errno) + ")";
        return false;
    }
    const std::string tooLarge = "is larger than " + DescribeSize(maxBytes) + ", the most it may be";
    struct stat info{};
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(fd);
            error = "is a folder, not a file";
            return false;
        }
        // A regular file says its size up front; a device or a pipe is found out while reading.
        if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
            ::close(fd);
            error = tooLarge;
            return false;
        }
    }
    std::string out;
    char buffer[65536];
    for (;;) {
        // One byte past the cap is enough to know the file is too large.
        const size_t want = std::min(sizeof buffer, maxBytes - out.size() + 1);
        const ssize_t n = ::read(fd, buffer, want);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot be read (" + Reason(errno) + ")";
            ::close(fd);
            return false;
        }
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            error = tooLarge;
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    text = std::move(out);
    return true;
}

std::string CheckWritable(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty()) return "no file name";
    if (std::filesystem::is_directory(file, ec)) return "is a folder";
    // A bare name such as "out.json" has no parent path, so the current folder is checked.
    // Permissions are not tested, so an empty result does not promise that Open will succeed.
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!std::filesystem::is_directory(folder, ec)) return "no folder " + folder.string();
    return {};
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(std::string& error) {
    Discard();
    m_Errno = 0;
    m_InPlace = false;
    // What the name reaches, as the kernel resolves it: a device or a pipe is written in place.
    // A link of /proc/self/fd (where /dev/stdout leads) names no path for a pipe ("pipe:[N]"), so
    // only a regular file, or none yet, has its links followed to the file that is replaced.
    struct stat info{};
    const bool exists = ::stat(m_Target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        m_InPlace = true;
        m_Written = m_Target;
        m_Fd = ::open(m_Target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (m_Fd >= 0) return true;
        error = "cannot write " + m_Target.string() + " (" + Reason(errno) + ")";
        return false;
    }
    std::string problem;
    m_Written = FollowLinks(m_Target, problem);
    if (!problem.empty()) {
        error = "cannot write " + m_Target.string() + ": " + problem;
        return false;
    }
    const std::string shown = m_Written == m_Target ? m_Target.string() : m_Target.string() + " (" + m_Written.string() + ")";
    if (exists && S_ISDIR(info.st_mode)) {
        error = "cannot write " + shown + ": it is a folder";
        return false;
    }
    m_Temporary = TemporaryBeside(m_Written);
    m_Fd = ::open(m_Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A file that is replaced keeps its permissions (a private file stays private).
    if (m_Fd >= 0 && exists) (void)::fchmod(m_Fd, info.st_mode & 07777);
    if (m_Fd < 0) {
        error = "cannot write " + shown + " (" + Reason(errno) + ")";
        m_Temporary.clear();
        return false;
    }
    return true;
}

void OutputFile::Write(std::string_view bytes) {
    // After the first error further writes are skipped, so Commit reports the original cause.
    if (m_Fd < 0 || m_Errno) return;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_Fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            m_Errno = errno;
            return;
        }
        // A write may take only part of the data: if 4 of 10 bytes go out, the loop continues with
        // the other 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool OutputFile::Commit(std::string& error) {
    if (m_Fd < 0) {
        error = "cannot write " + m_Target.string() + " (not open)";
        return false;
    }
    // A full disk may show only at the sync or the close.
    if (!m_Errno && !m_InPlace && ::fsync(m_Fd) != 0) m_Errno = errno;
    if (::close(m_Fd) != 0 && !m_Errno) m_Errno = errno;
    m_Fd = -1;
    if (!m_Errno && !m_InPlace && ::rename(m_Temporary.c_str(), m_Written.c_str()) != 0) m_Errno = errno;
    if (m_Errno) {
        error = "cannot write " + m_Target.string() + " (" + Reason(m_Errno) + ")";
        Discard();
        return false;
    }
    if (!m_InPlace) {
        // The rename itself is on disk only once the folder is.
        const std::filesystem::path folder = m_Written.parent_path().empty() ? "." : m_Written.parent_path();
        if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
    }
    m_Temporary.clear();
    return true;
}

void OutputFile::Discard() {
    if (m_Fd >= 0) ::close(m_Fd);
    m_Fd = -1;
    if (!m_Temporary.empty()) ::unlink(m_Temporary.c_str());
    m_Temporary.clear();
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    OutputFile out(file);
    if (!out.Open(error)) return false;
    // Needs no check of its own, because Commit returns any error stored here.
    out.Write(bytes);
    return out.Commit(error);
}

}  // namespace tf
