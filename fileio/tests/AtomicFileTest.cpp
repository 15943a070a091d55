// The writer through nothing but std::filesystem: these build and run on every system.
#include "fileio/AtomicFile.h"

#include "WriteFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace displaytools {
namespace {

namespace fs = std::filesystem;
using test::kTag;
using test::Names;
using test::PathText;
using test::ReadFile;
using test::WriteFile;
using test::WriteFolder;

TEST_F(WriteFolder, FileIsMadeThenReplacedWithNothingLeftBeside) {
    for (const std::string_view text : {"first\n", "a second text, longer than the first\n", ""}) {
        const WriteResult written = WriteFileAtomically(PathText(m_path), text, kTag);
        EXPECT_TRUE(written) << written.reason;
        EXPECT_EQ(ReadFile(m_path), text);
    }
    EXPECT_EQ(Entries(), Names{"out.h"});
}

TEST_F(WriteFolder, PathsThatCannotHoldTheFileAreLeftAlone) {
    fs::create_directory(m_path);
    WriteResult written = WriteFileAtomically(PathText(m_path), "text", kTag);
    EXPECT_FALSE(written) << "a folder at the path";
    EXPECT_EQ(written.step, WriteStep::Target);
    EXPECT_FALSE(written.reason.empty());
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_TRUE(fs::is_empty(m_path));

    const fs::path plain = m_folder / "file";
    WriteFile(plain, "plain");
    EXPECT_FALSE(WriteFileAtomically(PathText(plain / "out.h"), "text", kTag))
        << "a regular file on the way";
    EXPECT_EQ(ReadFile(plain), "plain");

    EXPECT_FALSE(WriteFileAtomically(PathText(m_folder / "missing" / "out.h"), "text", kTag));
    EXPECT_FALSE(WriteFileAtomically("", "text", kTag)) << "no path at all";
    EXPECT_EQ(Entries(), (Names{"file", "out.h"}));
}

// The new file is a new inode: a hard link to the old one keeps the old bytes.
TEST_F(WriteFolder, HardLinkKeepsTheOldBytes) {
    WriteFile(m_path, "old");
    const fs::path other = m_folder / "other name.h";
    std::error_code error;
    fs::create_hard_link(m_path, other, error);
    if (error) {
        GTEST_SKIP() << "this file system has no hard links: " << error.message();
    }
    ASSERT_TRUE(WriteFileAtomically(PathText(m_path), "new", kTag));
    EXPECT_EQ(ReadFile(m_path), "new");
    EXPECT_EQ(ReadFile(other), "old");
}

TEST_F(WriteFolder, SameFileMeansOneRegularFile) {
    WriteFile(m_path, "same bytes");
    const fs::path twin = m_folder / "twin.h";
    WriteFile(twin, "same bytes");
    const std::string path = PathText(m_path);
    EXPECT_TRUE(SameFile(path, path));
    EXPECT_TRUE(SameFile(path, PathText(m_folder / "." / "out.h"))) << "another spelling";
    EXPECT_FALSE(SameFile(path, PathText(twin))) << "equal bytes, two files";
    EXPECT_FALSE(SameFile(path, PathText(m_folder / "missing.h")));
    EXPECT_FALSE(SameFile(PathText(m_folder / "missing.h"), PathText(m_folder / "missing.h")))
        << "nothing is no file";
    EXPECT_FALSE(SameFile(PathText(m_folder), PathText(m_folder))) << "a folder";

    const fs::path link = m_folder / "hard.h";
    std::error_code error;
    fs::create_hard_link(m_path, link, error);
    if (!error) {
        EXPECT_TRUE(SameFile(path, PathText(link))) << "a hard link";
    }
}

} // namespace
} // namespace displaytools
