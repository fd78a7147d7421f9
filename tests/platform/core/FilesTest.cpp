/*
 * Checks reading and writing whole files against real files, links, pipes, devices and folders.
 * The fixture gives each test an empty folder of its own; the test sets up its targets there,
 * calls ReadWholeFile or WriteWholeFile, and compares the result, the error text and what is left
 * on disk. Regular files are expected to be replaced whole, while pipes and devices are written in
 * place and keep their kind. Many of the write tests end by listing the folder, so a forgotten
 * temporary file fails them.
 */
#include "platform/core/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>

#include "support/DeviceNodes.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and other tests apart. The folder
        // is removed before it is made because a killed run may have left one with the same name.
        m_Dir = fs::temp_directory_path() / ("tf_files_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // Reads until end of file, so on a pipe it returns only once the writers have closed it. A
    // file that cannot be opened reads as an empty string.
    static std::string Contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // the caller's next line.
    static void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Only the files the test made: no temporary file may be left beside a target.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_Dir)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to compare with a
        // literal list. Subfolders are listed by name but not entered.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_Dir;
};

TEST_F(FilesTest, ReadsStopAtTheirCap) {
    // The cap is inclusive: with a cap of 1024, a file of 1024 bytes is read and one of 1025 is
    // refused.
    Put(m_Dir / "exact", std::string(1024, 'a'));
    Put(m_Dir / "over", std::string(1025, 'a'));
    struct Case {
        fs::path file;
        bool ok;
    } cases[] = {{m_Dir / "exact", true}, {m_Dir / "over", false}};
    for (const Case& c : cases) {
        std::string text = "before", error;
        EXPECT_EQ(tf::ReadWholeFile(c.file, text, error, 1024), c.ok) << c.file;
        if (c.ok) {
            EXPECT_EQ(text.size(), 1024u);
        } else {
            // A read error leaves out the path, unlike the write errors further down, which name
            // their target.
            EXPECT_EQ(error, "is larger than 1 KiB, the most it may be") << c.file;
            EXPECT_EQ(text, "before") << "a refused read leaves the text alone";
        }
    }
}

// A device that never ends is read up to the cap, the caller's or the default one, also through a link.
TEST_F(FilesTest, AnEndlessDeviceIsReadOnlyUpToTheCap) {
    TF_DEVICE_OR_SKIP(zero, m_Dir, "zero", tftest::Device::Zero);
    // The link's text is relative, so it is resolved from the link's own folder, m_Dir.
    fs::create_symlink("zero", m_Dir / "to-zero");
    for (const fs::path& file : {zero, m_Dir / "to-zero"}) {
        std::string text = "before", error;
        // A character device reports a size of 0, so a size check before reading would let it
        // through. The cap has to hold on the bytes actually read.
        EXPECT_FALSE(tf::ReadWholeFile(file, text, error, 1024));
        EXPECT_EQ(error, "is larger than 1 KiB, the most it may be") << file;
        EXPECT_EQ(text, "before");
        EXPECT_FALSE(tf::ReadWholeFile(file, text, error));
        EXPECT_EQ(error, "is larger than 64 MiB, the most it may be");
    }
}

TEST_F(FilesTest, AWriteReplacesARegularFileWholeAndKeepsItsPermissions) {
    const fs::path file = m_Dir / "out.json";
    // Longer than the new text, so a write that did not drop the old contents would leave their
    // tail behind "new".
    Put(file, "old contents that are longer");
    ::chmod(file.c_str(), 0600);
    std::string error;
    ASSERT_TRUE(tf::WriteWholeFile(file, "new", error)) << error;
    EXPECT_EQ(Contents(file), "new");
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file type bits. A freshly made file would commonly get 0644, so 0600
    // shows that the old file's mode was carried over.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Names(), std::vector<std::string>{"out.json"});
}

TEST_F(FilesTest, AWriteThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    fs::create_directories(m_Dir / "real");
    Put(m_Dir / "real" / "target.json", "old");
    fs::create_symlink("real/target.json", m_Dir / "link.json");
    fs::create_symlink("link.json", m_Dir / "link2.json");       // a chain of links
    fs::create_symlink("real/missing.json", m_Dir / "dangling");  // leads to a file not made yet
    std::string error;
    // Renaming a new file over link2.json would put a regular file in the link's place and leave
    // target.json old. The checks below rule out both for each link in the chain.
    ASSERT_TRUE(tf::WriteWholeFile(m_Dir / "link2.json", "through two links", error)) << error;
    EXPECT_TRUE(fs::is_symlink(m_Dir / "link.json"));
    EXPECT_TRUE(fs::is_symlink(m_Dir / "link2.json"));
    EXPECT_EQ(Contents(m_Dir / "real" / "target.json"), "through two links");

    ASSERT_TRUE(tf::WriteWholeFile(m_Dir / "dangling", "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink(m_Dir / "dangling"));
    EXPECT_EQ(Contents(m_Dir / "real" / "missing.json"), "made");
    // Names() shows only "real" itself, so the folder holding the targets is listed separately; a
    // temporary file made beside a target would turn up here.
    std::vector<std::string> real;
    for (const auto& e : fs::directory_iterator(m_Dir / "real")) real.push_back(e.path().filename().string());
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"missing.json", "target.json"}));

    // The link points to itself, so following links must end with an error instead of going round
    // forever.
    fs::create_symlink("loop", m_Dir / "loop");
    EXPECT_FALSE(tf::WriteWholeFile(m_Dir / "loop", "x", error));
    EXPECT_THAT(error, HasSubstr("too many levels of symbolic links"));
}

TEST_F(FilesTest, AWriteToAPipeReachesItsReaderAndThePipeStays) {
    const fs::path fifo = m_Dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader needs its own thread: opening a pipe for writing waits until someone opens it for
    // reading, so doing both in turn on one thread would hang.
    auto reader = std::async(std::launch::async, [&] { return Contents(fifo); });
    std::string error;
    ASSERT_TRUE(tf::WriteWholeFile(fifo, "through the pipe\n", error)) << error;
    // The reader finishes only at end of file, so this also shows that WriteWholeFile closed the
    // pipe.
    EXPECT_EQ(reader.get(), "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

// A pipe reached through /proc/self/fd, as /dev/stdout reaches standard output: the last link
// names no path ("pipe:[N]"), and the bytes still go to the pipe's reader.
TEST_F(FilesTest, AWriteThroughADescriptorsLinkReachesItsPipe) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(ends[1]);
    fs::create_symlink(descriptor, m_Dir / "stdout");
    // The same pipe is reached directly and through one more link. Both short texts fit in the
    // pipe's buffer, so nothing has to read until the loop is over.
    for (const fs::path& target : {fs::path(descriptor), m_Dir / "stdout"}) {
        std::string error;
        EXPECT_TRUE(tf::WriteWholeFile(target, "to the reader\n", error)) << error;
    }
    ::close(ends[1]);
    std::string read;
    char buffer[256];
    // A read returns 0 only when every write end is closed. That is why ends[1] is closed first,
    // and a descriptor left open by WriteWholeFile would make this loop wait forever.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) read.append(buffer, static_cast<size_t>(n));
    ::close(ends[0]);
    EXPECT_EQ(read, "to the reader\nto the reader\n");
    EXPECT_TRUE(fs::is_symlink(m_Dir / "stdout"));
    EXPECT_EQ(Names(), std::vector<std::string>{"stdout"});
}

// Devices are written in place and stay devices; a full one fails the write with its reason.
TEST_F(FilesTest, AWriteToADeviceIsInPlace) {
    TF_DEVICE_OR_SKIP(null, m_Dir, "null", tftest::Device::Null);
    TF_DEVICE_OR_SKIP(full, m_Dir, "full", tftest::Device::Full);
    std::string error;
    EXPECT_TRUE(tf::WriteWholeFile(null, "into a device", error)) << error;
    EXPECT_FALSE(tf::WriteWholeFile(full, "into a full device", error));
    EXPECT_EQ(error, "cannot write " + full.string() + " (No space left on device)");
    // Had the write renamed a temporary file over the device, a regular file would be here now.
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_EQ(Names(), (std::vector<std::string>{"full", "null"}));
}

// Every name the folder takes can be written: the temporary name is cut to fit beside it.
TEST_F(FilesTest, TheLongestLegalNameCanBeWritten) {
    // 255 bytes is the usual limit for a name on Linux. The ".json" ending takes five of them, so
    // the last case has 250 times 'n' before it.
    for (const size_t length : {200u, 243u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path file = m_Dir / (std::string(length - 5, 'n') + ".json");
        // The first write creates the file and the second replaces it, so both ways are tried at
        // each length.
        for (const char* text : {"first", "replaced"}) {
            std::string error;
            ASSERT_TRUE(tf::WriteWholeFile(file, text, error)) << error;
            EXPECT_EQ(Contents(file), text);
        }
        EXPECT_EQ(Names(), std::vector<std::string>{file.filename().string()}) << "no temporary file is left";
        fs::remove(file);
    }
    std::string error;
    // One byte past the limit, the system's own reason must reach the caller.
    EXPECT_FALSE(tf::WriteWholeFile(m_Dir / std::string(256, 'n'), "x", error));
    EXPECT_THAT(error, HasSubstr("(File name too long)"));
}

TEST_F(FilesTest, AFolderAsTargetIsRefusedByName) {
    fs::create_directories(m_Dir / "folder");
    fs::create_symlink("folder", m_Dir / "to-folder");
    for (const fs::path& target : {m_Dir / "folder", m_Dir / "to-folder"}) {
        std::string error;
        EXPECT_FALSE(tf::WriteWholeFile(target, "x", error));
        // The message names the path the caller gave, so for the link it says to-folder and not
        // the folder it leads to.
        EXPECT_THAT(error, HasSubstr("cannot write " + target.string()));
        EXPECT_THAT(error, HasSubstr("it is a folder"));
        // "Success" is the system's text for error number 0, which would appear if the message
        // were built from errno when no call had failed.
        EXPECT_THAT(error, Not(HasSubstr("Success")));
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "to-folder"}));
}

TEST_F(FilesTest, SizesReadAsPeopleSayThem) {
    // One is singular, 1000 stays in bytes because it is below 1024, and 4096 / 1024 gives 4 KiB.
    EXPECT_EQ(tf::DescribeSize(1), "1 byte");
    EXPECT_EQ(tf::DescribeSize(1000), "1000 bytes");
    EXPECT_EQ(tf::DescribeSize(4096), "4 KiB");
    EXPECT_EQ(tf::DescribeSize(std::size_t{16} << 20), "16 MiB");
}

}  // namespace
