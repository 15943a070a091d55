// -o with a source of pieces: the compare with the old file before the write, and what is
// written where the bytes differ; and a file's start read up to a limit, as --settings reads
// it. std::filesystem only, so it builds and runs on every system.
#include "io/Files.h"

#include "fileio/tests/WriteFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace displaycodes {
namespace {

namespace fs = std::filesystem;
using displaytools::test::MixedBytes;
using displaytools::test::Names;
using displaytools::test::PathText;
using displaytools::test::PieceSource;
using displaytools::test::ReadFile;
using displaytools::test::WriteFile;
using displaytools::test::WriteFolder;

// The compare reads the old file 64 KiB at a time.
constexpr std::size_t kChunk = std::size_t{64} << 10;

struct ChangeCase {
    const char* name;
    long long oldSize;              // the old file: the mixed bytes' first oldSize; -1: none
    std::size_t newSize;            // the new bytes: the same run's first newSize
    long long flipAt;               // a new byte made to differ there; -1: none
    std::vector<std::size_t> sizes; // the pieces' sizes, repeated; empty: one piece
    bool unchanged;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// The new bytes cut into pieces of the row's sizes in turn.
PieceSource Cut(const std::string& bytes, const std::vector<std::size_t>& sizes) {
    PieceSource source;
    std::size_t at = 0;
    for (std::size_t turn = 0; at < bytes.size() || (sizes.empty() && turn == 0); ++turn) {
        const std::size_t size = sizes.empty() ? bytes.size() : sizes[turn % sizes.size()];
        source.pieces.push_back(bytes.substr(at, size));
        at += size;
    }
    return source;
}

class ChangedOutput : public WriteFolder, public testing::WithParamInterface<ChangeCase> {};

// The same bytes, however cut, leave the file as it was, with its time, so a build rebuilds
// nothing; any other bytes replace it.
TEST_P(ChangedOutput, IsWrittenOnlyWhereTheBytesDiffer) {
    const ChangeCase& c = GetParam();
    const std::size_t oldSize = c.oldSize < 0 ? 0 : static_cast<std::size_t>(c.oldSize);
    const std::size_t longest = std::max(c.newSize, oldSize);
    const std::string mixed = MixedBytes(longest, 7);
    std::string bytes = mixed.substr(0, c.newSize);
    if (c.flipAt >= 0) {
        char& flipped = bytes[static_cast<std::size_t>(c.flipAt)];
        flipped = static_cast<char>(~flipped);
    }
    fs::file_time_type old{};
    if (c.oldSize >= 0) {
        WriteFile(m_path, mixed.substr(0, oldSize));
        // Compared with the time read back: a system may store it with less precision.
        fs::last_write_time(m_path, fs::file_time_type::clock::now() - std::chrono::hours(24));
        old = fs::last_write_time(m_path);
    }
    PieceSource source = Cut(bytes, c.sizes);
    ASSERT_TRUE(source.Whole() == bytes);

    std::string error;
    const WriteOutcome outcome = WriteFileIfChanged(PathText(m_path), source.Source(), error);
    EXPECT_EQ(outcome, c.unchanged ? WriteOutcome::Unchanged : WriteOutcome::Written) << error;
    EXPECT_EQ(error, "");
    const std::string now = ReadFile(m_path);
    EXPECT_EQ(now.size(), bytes.size());
    EXPECT_TRUE(now == bytes) << "the bytes differ";
    if (c.oldSize >= 0) {
        EXPECT_EQ(fs::last_write_time(m_path) == old, c.unchanged);
    }
    EXPECT_EQ(Entries(), Names{"out.h"});
}

const ChangeCase kChanges[] = {
    {"SameBytesInPiecesOfAThousand", 200000, 200000, -1, {1000}, true},
    {"SameBytesInOnePiece", 200000, 200000, -1, {}, true},
    {"SameBytesAcrossTheChunksEdges", 200000, 200000, -1, {kChunk - 1, 2}, true},
    {"SameBytesOneAtATime", 70000, 70000, -1, {1}, true},
    {"SameWholeChunks", 2 * kChunk, 2 * kChunk, -1, {kChunk}, true},
    {"EmptyOverEmpty", 0, 0, -1, {}, true},
    {"LongerByOneByte", 200000, 200001, -1, {1000}, false},
    {"LongerJustPastAChunksEnd", 2 * kChunk, 2 * kChunk + 1, -1, {kChunk}, false},
    {"ShorterByOneByte", 200000, 199999, -1, {1000}, false},
    {"ShorterByAWholeChunk", 3 * kChunk, 2 * kChunk, -1, {kChunk}, false},
    {"LastByteDiffers", 200000, 200000, 199999, {1000}, false},
    {"FirstByteOfTheSecondChunkDiffers", 200000, 200000, kChunk, {kChunk - 1, 2}, false},
    {"FirstByteDiffers", 200000, 200000, 0, {1000}, false},
    {"EmptyOverText", 100, 0, -1, {}, false},
    {"TextOverEmpty", 0, 100, -1, {7}, false},
    {"NoFileYet", -1, 100, -1, {7}, false},
};

INSTANTIATE_TEST_SUITE_P(Output, ChangedOutput, testing::ValuesIn(kChanges),
                         [](const auto& row) { return std::string(row.param.name); });

// A source that stops by itself fails the write and changes nothing: where it stops while its
// bytes are still the old file's (even at the old file's very end), and where it stops only
// after the compare found them different.
TEST_F(WriteFolder, SourceThatStopsIsAFailureThatChangesNothing) {
    const std::string start = MixedBytes(1000, 3);
    struct Stop {
        const char* what;
        std::string was;
        int stopAfter;
    };
    for (const Stop& stop : {Stop{"while the same", start + MixedBytes(100000, 4), 1},
                             Stop{"at the old file's end", start, 1},
                             Stop{"once different", start + MixedBytes(100000, 4), 2}}) {
        WriteFile(m_path, stop.was);
        fs::last_write_time(m_path, fs::file_time_type::clock::now() - std::chrono::hours(24));
        const auto old = fs::last_write_time(m_path);
        PieceSource source;
        source.pieces = {start, "other bytes", "and more"};
        source.stopAfter = stop.stopAfter;
        std::string error;
        EXPECT_EQ(WriteFileIfChanged(PathText(m_path), source.Source(), error),
                  WriteOutcome::Failed)
            << stop.what;
        EXPECT_EQ(error, "Operation canceled") << stop.what;
        EXPECT_TRUE(ReadFile(m_path) == stop.was) << stop.what;
        EXPECT_EQ(fs::last_write_time(m_path), old) << stop.what;
        EXPECT_EQ(Entries(), Names{"out.h"}) << stop.what;
    }
}

// What lies at the path: nothing, a folder, or a file of the row's size.
enum class Lying { Nothing, Folder, File };

struct StartCase {
    const char* name;
    Lying lying;
    std::size_t fileSize;
    std::size_t limit;
    std::optional<std::size_t> read; // how many of the file's first bytes come back; none: no file
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class FileStart : public WriteFolder, public testing::WithParamInterface<StartCase> {};

// Up to the limit from the start of a regular file, the rest left unread; no regular file, no
// bytes at all.
TEST_P(FileStart, IsReadUpToTheLimit) {
    const StartCase& c = GetParam();
    const std::string bytes = MixedBytes(c.fileSize, 5);
    if (c.lying == Lying::File) {
        WriteFile(m_path, bytes);
    } else if (c.lying == Lying::Folder) {
        fs::create_directory(m_path);
    }
    const std::optional<std::string> read = ReadFileStart(PathText(m_path), c.limit);
    ASSERT_EQ(read.has_value(), c.read.has_value());
    if (read) {
        EXPECT_EQ(read->size(), *c.read);
        EXPECT_TRUE(*read == bytes.substr(0, *c.read)) << "the bytes differ";
    }
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

const StartCase kStarts[] = {
    {"SmallFileWhole", Lying::File, 41, kMiB, 41},
    {"EmptyFile", Lying::File, 0, kMiB, 0},
    // The buffer starts at 4 KiB and doubles: past its first size, and past several doublings.
    {"PastTheFirstBuffer", Lying::File, 4097, kMiB, 4097},
    {"ExactlyTheLimit", Lying::File, kMiB, kMiB, kMiB},
    {"CutAtTheLimit", Lying::File, kMiB + 1, kMiB, kMiB},
    {"CutAtALimitOfNoBufferSize", Lying::File, 10000, 5000, 5000},
    {"LimitZero", Lying::File, 100, 0, 0},
    {"NoFile", Lying::Nothing, 0, kMiB, std::nullopt},
    {"Folder", Lying::Folder, 0, kMiB, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Input, FileStart, testing::ValuesIn(kStarts),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace displaycodes
