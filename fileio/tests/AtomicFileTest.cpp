// The writer through nothing but std::filesystem: these build and run on every system.
#include "fileio/AtomicFile.h"

#include "WriteFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace displaytools {
namespace {

namespace fs = std::filesystem;
using test::kTag;
using test::Names;
using test::PathText;
using test::PieceSource;
using test::ReadFile;
using test::WriteFile;
using test::WriteFolder;

TEST_F(WriteFolder, FileIsMadeThenReplacedWithNothingLeftBeside) {
    // The first text makes the file and the others replace it. The empty one comes after a longer
    // one, so old bytes left behind would show.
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
    // The Target step means that the path was refused before a temporary was made; the empty
    // folder below and the entries at the end confirm that nothing was left.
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
    // "out.h" is the folder made at the start, so these are the test's own two entries.
    EXPECT_EQ(Entries(), (Names{"file", "out.h"}));
}

// The new file is a new inode: a hard link to the old one keeps the old bytes.
TEST_F(WriteFolder, HardLinkKeepsTheOldBytes) {
    WriteFile(m_path, "old");
    const fs::path other = m_folder / "other name.h";
    std::error_code error;
    // The overload with an error code does not throw, so a file system without hard links skips
    // the test instead of failing it.
    fs::create_hard_link(m_path, other, error);
    if (error) {
        GTEST_SKIP() << "this file system has no hard links: " << error.message();
    }
    ASSERT_TRUE(WriteFileAtomically(PathText(m_path), "new", kTag));
    EXPECT_EQ(ReadFile(m_path), "new");
    EXPECT_EQ(ReadFile(other), "old");
}

// Checks that identity is compared, not spelling or content: one file under two names matches, and
// two files with equal bytes do not.
TEST_F(WriteFolder, SameFileMeansOneRegularFile) {
    WriteFile(m_path, "same bytes");
    const fs::path twin = m_folder / "twin.h";
    WriteFile(twin, "same bytes");
    const std::string path = PathText(m_path);
    EXPECT_TRUE(SameFile(path, path));
    // Joining paths does not normalize them, so the "." really reaches SameFile.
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

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
struct PiecesCase {
    const char* name;
    std::vector<std::size_t> sizes; // of the pieces, in turn
};

// GoogleTest finds this through the type's namespace. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const PiecesCase& c, std::ostream* out) {
    *out << c.name;
}

class SourcePieces : public WriteFolder, public testing::WithParamInterface<PiecesCase> {};

// However the bytes are cut, the file holds them all in order, made new and then replaced, and
// the source ran once for each.
TEST_P(SourcePieces, GiveTheFileByteForByte) {
    // In JustUnderAndOverTheGathering, 65535 and 1 fill the buffer to exactly 65536 and stay there
    // until the next piece flushes them. The 65536 and 65537 are written directly. The 3 is
    // flushed ahead of 131072, which goes directly too; the 7 is flushed by 65535, that one by the
    // 2, and the 2 goes out at the end. OneByteAtATime gives two runs, of 65536 and 4464 bytes.
    PieceSource source = PieceSource::OfSizes(GetParam().sizes);
    const std::string whole = source.Whole();
    for (const char* way : {"made", "replaced"}) {
        // Reset for each way, so that the count below is of one write and not of both.
        source.runs = 0;
        const WriteResult written = WriteFileAtomically(PathText(m_path), source.Source(), kTag);
        EXPECT_TRUE(written) << way << ": " << written.reason;
        EXPECT_EQ(source.runs, 1) << way;
        EXPECT_EQ(source.refused, -1) << way;
        const std::string got = ReadFile(m_path);
        // Compared apart from the bytes, so that a cut or doubled file shows its sizes in the
        // failure.
        EXPECT_EQ(got.size(), whole.size()) << way;
        EXPECT_TRUE(got == whole) << way << ": the bytes differ"; // not printed: they are many
        EXPECT_EQ(Entries(), Names{"out.h"}) << way;
    }
}

// The writer gathers small pieces into writes of 64 KiB and writes a piece of that size or
// more as it is.
const PiecesCase kPieces[] = {
    {"NoPieceAtAll", {}},
    {"OnlyEmptyPieces", {0, 0, 0}},
    {"OneByteAtATime", std::vector<std::size_t>(70000, 1)},
    {"LinesOfAHeader", std::vector<std::size_t>(3000, 77)},
    {"JustUnderAndOverTheGathering", {65535, 1, 65536, 0, 65537, 3, 131072, 7, 65535, 2}},
    {"SmallAroundLarge", {10, 200000, 10, 0, 300000, 1}},
    {"OneLargePiece", {(std::size_t{1} << 20) + 5}},
};

// Names the tests after their cases; the default would be their index.
INSTANTIATE_TEST_SUITE_P(Write, SourcePieces, testing::ValuesIn(kPieces),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace displaytools
