/*
 * Checks how FileUtils resolves names against an asset root and reads whole files, using a small
 * tree that SetUp builds in a temporary folder. Lookups and reads are tested on the same kinds of
 * name: present, missing, a folder and empty. The last two tests cover a file whose size does not
 * fit in 32 bits and a root given relative to the working directory.
 */
#include "engine/storage/FileUtils.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qm {
namespace {

namespace fs = std::filesystem;

// The length is spelled out because the text holds a NUL: 9 bytes of header line and 8 of row make
// 17. Built from the bare literal, the string would stop after 11 bytes.
const std::string kTable("id,name\r\n1,\0cat\r\n", 17);

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        root_ = folder_.path();
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "img");
        std::ofstream(root_ / "data/table.csv", std::ios::binary) << kTable;
        // Opening the stream is enough to create the file with no bytes in it.
        std::ofstream(root_ / "empty.txt", std::ios::binary);
        files_.setAssetRoot(root_.string());
    }

    test::TempFolder folder_;
    fs::path root_;
    FileUtils files_;
};

TEST_F(FileUtilsTest, FullPathFindsFilesUnderTheRootOrAsGiven) {
    const std::string table = (root_ / "data/table.csv").string();
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"data/table.csv", table},
        {"empty.txt", (root_ / "empty.txt").string()},
        {table, table},
        {"data/missing.csv", ""},
        {(root_ / "missing.csv").string(), ""},
        {"img", ""},
        {"", ""},
    };
    // An empty expected path stands for "not found", and isFileExist has to agree with it. A
    // folder counts as not found.
    for (const auto& c : cases) {
        EXPECT_EQ(files_.fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files_.isFileExist(c.name), !c.expected.empty()) << c.name;
    }

    // With a trailing slash on the root the path may be spelled differently, so the files are
    // compared, not the strings.
    files_.setAssetRoot(root_.string() + "/");
    EXPECT_TRUE(fs::equivalent(files_.fullPathForFilename("data/table.csv"), table));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsBytesAndText) {
    const auto bytes = files_.getDataFromFile("data/table.csv");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kTable);
    EXPECT_EQ(files_.getStringFromFile("data/table.csv"), kTable);

    // An empty file is a successful read of nothing, unlike a missing one, which gives no value.
    const auto empty = files_.getDataFromFile("empty.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    for (const char* missing : {"data/missing.csv", "img", ""}) {
        EXPECT_FALSE(files_.getDataFromFile(missing).has_value()) << missing;
        EXPECT_EQ(files_.getStringFromFile(missing), "") << missing;
    }
}

// 4 GiB and the table: read cut to its size modulo 4 GiB, it would look like the table alone.
TEST_F(FileUtilsTest, AFileTooLargeForMemoryIsRefusedNotReadCut) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system under WebAssembly is not asked for a 4 GiB file";
#endif
    if (sizeof(std::size_t) > 4) {
        GTEST_SKIP() << "a 64-bit build would read the whole 4 GiB";
    }
    const fs::path huge = root_ / "data/huge.csv";
    std::ofstream(huge, std::ios::binary) << kTable;
    // Growing the file this way writes no data. Its size becomes 4294967296 + 17, which cut to 32
    // bits is 17, the size of the table.
    fs::resize_file(huge, (std::uintmax_t{1} << 32) + kTable.size());
    EXPECT_FALSE(files_.getDataFromFile("data/huge.csv").has_value());
}

TEST_F(FileUtilsTest, AFullPathUnderARelativeRootIsReadAgain) {
    const fs::path working = fs::current_path();
    fs::current_path(root_);
    files_.setAssetRoot("data");
    const std::string full = files_.fullPathForFilename("table.csv");
    const auto bytes = files_.getDataFromFile(full);
    // The working directory belongs to the whole process, so it is put back before any assertion
    // can leave the test.
    fs::current_path(working);
    EXPECT_TRUE(fs::path(full).is_absolute()) << full;
    ASSERT_TRUE(bytes.has_value()) << full;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kTable);
}

}  // namespace
}  // namespace qm
