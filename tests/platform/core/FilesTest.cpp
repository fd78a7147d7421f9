#include "platform/core/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("tf_files_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    static std::string Contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Only the files the test made: no temporary file may be left beside a target.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_Dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_Dir;
};

TEST_F(FilesTest, ReadsStopAtTheirCap) {
    Put(m_Dir / "exact", std::string(1024, 'a'));
    Put(m_Dir / "over", std::string(1025, 'a'));
    fs::create_symlink("/dev/zero", m_Dir / "zero");
    struct Case {
        fs::path file;
        bool ok;
    } cases[] = {{m_Dir / "exact", true}, {m_Dir / "over", false}, {"/dev/zero", false}, {m_Dir / "zero", false}};
    for (const Case& c : cases) {
        std::string text = "before", error;
        EXPECT_EQ(tf::ReadWholeFile(c.file, text, error, 1024), c.ok) << c.file;
        if (c.ok) {
            EXPECT_EQ(text.size(), 1024u);
        } else {
            EXPECT_EQ(error, "is larger than 1 KiB, the most it may be") << c.file;
            EXPECT_EQ(text, "before") << "a refused read leaves the text alone";
        }
    }
}

TEST_F(FilesTest, EveryReadHasACapEvenWhenTheCallerNamesNone) {
    std::string text, error;
    EXPECT_FALSE(tf::ReadWholeFile("/dev/zero", text, error));
    EXPECT_EQ(error, "is larger than 64 MiB, the most it may be");
}

TEST_F(FilesTest, AWriteReplacesARegularFileWholeAndKeepsItsPermissions) {
    const fs::path file = m_Dir / "out.json";
    Put(file, "old contents that are longer");
    ::chmod(file.c_str(), 0600);
    std::string error;
    ASSERT_TRUE(tf::WriteWholeFile(file, "new", error)) << error;
    EXPECT_EQ(Contents(file), "new");
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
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
    ASSERT_TRUE(tf::WriteWholeFile(m_Dir / "link2.json", "through two links", error)) << error;
    EXPECT_TRUE(fs::is_symlink(m_Dir / "link.json"));
    EXPECT_TRUE(fs::is_symlink(m_Dir / "link2.json"));
    EXPECT_EQ(Contents(m_Dir / "real" / "target.json"), "through two links");

    ASSERT_TRUE(tf::WriteWholeFile(m_Dir / "dangling", "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink(m_Dir / "dangling"));
    EXPECT_EQ(Contents(m_Dir / "real" / "missing.json"), "made");
    std::vector<std::string> real;
    for (const auto& e : fs::directory_iterator(m_Dir / "real")) real.push_back(e.path().filename().string());
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"missing.json", "target.json"}));

    fs::create_symlink("loop", m_Dir / "loop");
    EXPECT_FALSE(tf::WriteWholeFile(m_Dir / "loop", "x", error));
    EXPECT_THAT(error, HasSubstr("too many levels of symbolic links"));
}

TEST_F(FilesTest, AWriteToAPipeReachesItsReaderAndThePipeStays) {
    const fs::path fifo = m_Dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] { return Contents(fifo); });
    std::string error;
    ASSERT_TRUE(tf::WriteWholeFile(fifo, "through the pipe\n", error)) << error;
    EXPECT_EQ(reader.get(), "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});

    ASSERT_TRUE(tf::WriteWholeFile("/dev/null", "into a device", error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FilesTest, AFolderAsTargetIsRefusedByName) {
    fs::create_directories(m_Dir / "folder");
    fs::create_symlink("folder", m_Dir / "to-folder");
    for (const fs::path& target : {m_Dir / "folder", m_Dir / "to-folder"}) {
        std::string error;
        EXPECT_FALSE(tf::WriteWholeFile(target, "x", error));
        EXPECT_THAT(error, HasSubstr("cannot write " + target.string()));
        EXPECT_THAT(error, HasSubstr("it is a folder"));
        EXPECT_THAT(error, Not(HasSubstr("Success")));
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "to-folder"}));
}

TEST_F(FilesTest, SizesReadAsPeopleSayThem) {
    EXPECT_EQ(tf::DescribeSize(1), "1 byte");
    EXPECT_EQ(tf::DescribeSize(1000), "1000 bytes");
    EXPECT_EQ(tf::DescribeSize(4096), "4 KiB");
    EXPECT_EQ(tf::DescribeSize(std::size_t{16} << 20), "16 MiB");
}

}  // namespace
