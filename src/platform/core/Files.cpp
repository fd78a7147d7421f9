/*
 * Reads whole files into memory and writes files so that a regular target is replaced only once
 * its new content is complete. OutputFile fills a temporary file beside the target; Commit syncs,
 * closes and renames it, while Discard, also run by the destructor, deletes it. The order is Open,
 * any number of Write calls, then Commit, which also reports errors that Write has stored.
 * Existing targets such as devices and pipes are written in place.
 */
#include "platform/core/Files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf {

namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read (" + Reason(errno) + ")";
        return false;
    }
    struct stat info{};
    // A folder can be opened for reading and fails only at the read, so it is caught here with a
    // clearer message.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = "is a folder, not a file";
        return false;
    }
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot be read (" + Reason(errno) + ")";
            ::close(fd);
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // Assigned only after a complete read, so a failure leaves the caller's string unchanged.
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
    struct stat info{};
    m_InPlace = ::stat(m_Target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
    if (m_InPlace) {
        m_Fd = ::open(m_Target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        static std::atomic<unsigned> counter{0};
        m_Temporary = m_Target;
        // Staying in the target's folder keeps the rename within one file system. The process id
        // separates processes and the counter separates files within one, as in
        // "out.json.tmp-412-0".
        m_Temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        m_Fd = ::open(m_Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (m_Fd < 0) {
        error = "cannot write " + m_Target.string() + " (" + Reason(errno) + ")";
        // With O_EXCL a failed open may mean that the file belongs to someone else, so the name is
        // dropped before Discard could delete it.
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
    // The rename swaps the file in one step and comes only after a clean sync and close, so
    // readers see either the old content or the full new one.
    if (!m_Errno && !m_InPlace && ::rename(m_Temporary.c_str(), m_Target.c_str()) != 0) m_Errno = errno;
    if (m_Errno) {
        error = "cannot write " + m_Target.string() + " (" + Reason(m_Errno) + ")";
        Discard();
        return false;
    }
    // The temporary name no longer exists after the rename, so the destructor must not try to
    // delete it.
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
