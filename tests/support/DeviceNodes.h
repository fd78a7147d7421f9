#pragma once
// Character devices made inside a test's own folder. A test that writes to a device (a full disk,
// a sink) writes to one of these, never to /dev: a fault in writing in place would otherwise
// replace the machine's device with a regular file.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tftest {

enum class Device { Null, Zero, Full };

/// `folder/name` made as that device, or empty with `why` set: making devices needs root, and a
/// folder on a filesystem mounted without devices cannot open one.
inline std::filesystem::path MakeDevice(const std::filesystem::path& folder, const char* name, Device kind, std::string& why) {
    const unsigned minor = kind == Device::Null ? 3 : kind == Device::Zero ? 5 : 7;  // as the kernel numbers them
    const std::filesystem::path node = folder / name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        why = "cannot make a device node in the test's folder (" + std::string(std::strerror(errno)) + "; it needs root)";
        return {};
    }
    const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        why = "the test's folder cannot open a device node (" + std::string(std::strerror(errno)) + ")";
        ::unlink(node.c_str());
        return {};
    }
    ::close(fd);
    return node;
}

}  // namespace tftest

/// Declares `var` as a device in `folder`, or skips the test with the reason.
#define TF_DEVICE_OR_SKIP(var, folder, name, kind)                                   \
    std::filesystem::path var;                                                       \
    if (std::string why_; (var = ::tftest::MakeDevice(folder, name, kind, why_)).empty()) \
    GTEST_SKIP() << why_
