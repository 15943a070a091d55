// The writer on Windows: the null device, a read-only file, a file another program holds, and
// the temporary files of a process that has ended.
#include "fileio/AtomicFile.h"

#include "WriteFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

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

// NUL is the null device in every folder: nothing is made in the current one.
TEST_F(WriteFolder, NullDeviceIsWrittenNotReplaced) {
    const fs::path before = fs::current_path();
    fs::current_path(m_folder);
    const WriteResult written = WriteFileAtomically("NUL", "thrown away", kTag);
    const Names made = Entries();
    fs::current_path(before);
    EXPECT_TRUE(written) << written.reason;
    EXPECT_EQ(made, Names{});
}

TEST_F(WriteFolder, ReadOnlyFileIsLeftAlone) {
    WriteFile(m_path, "old");
    ASSERT_NE(::SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const WriteResult written = WriteFileAtomically(PathText(m_path), "new", kTag);
    ::SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.step, WriteStep::Target);
    EXPECT_EQ(ReadFile(m_path), "old");
    EXPECT_EQ(Entries(), Names{"out.h"});
}

// A program that holds the file without sharing it keeps it: the write fails and changes
// nothing.
TEST_F(WriteFolder, FileHeldWithoutSharingIsLeftAlone) {
    WriteFile(m_path, "old");
    HANDLE holder = ::CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const WriteResult written = WriteFileAtomically(PathText(m_path), "new", kTag);
    ::CloseHandle(holder);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(m_path), "old");
    EXPECT_EQ(Entries(), Names{"out.h"});
}

// A source that stops by itself, at once or after more than one write's worth, is a failed
// write that leaves the old file, or none, and no temporary.
TEST_F(WriteFolder, SourceThatStopsChangesNothing) {
    for (const int stopAfter : {0, 3}) {
        for (const bool existed : {true, false}) {
            fs::remove(m_path);
            if (existed) {
                WriteFile(m_path, "old");
            }
            PieceSource source = PieceSource::OfSizes({10, 100000, 20, 30});
            source.stopAfter = stopAfter;
            const WriteResult written =
                WriteFileAtomically(PathText(m_path), source.Source(), kTag);
            EXPECT_FALSE(written);
            EXPECT_EQ(written.step, WriteStep::Fill);
            EXPECT_EQ(written.error, static_cast<int>(ERROR_CANCELLED));
            EXPECT_EQ(written.reason, "Operation canceled");
            EXPECT_EQ(Entries(), existed ? Names{"out.h"} : Names{});
            if (existed) {
                EXPECT_EQ(ReadFile(m_path), "old");
            }
        }
    }
}

// A name with a process id that no process has is what a killed write left; one of this
// process is not.
TEST_F(WriteFolder, TemporaryFileOfAnEndedProcessIsRemoved) {
    const std::string ended = ".dt-test-4294967292-1"; // no process id is that large
    const std::string mine = ".dt-test-" + std::to_string(::GetCurrentProcessId()) + "-1";
    WriteFile(m_folder / ended, "left by a kill");
    WriteFile(m_folder / mine, "being written");
    ASSERT_TRUE(WriteFileAtomically(PathText(m_path), "text", kTag));
    EXPECT_EQ(Entries(), (Names{mine, "out.h"}));
}

struct HeldCase {
    const char* name;
    bool held;   // another handle has the file open while the write's clean-up runs
    DWORD share; // what that handle shares
    bool removed;
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldTemporary : public WriteFolder, public testing::WithParamInterface<HeldCase> {};

// A temporary file whose process id names no process here may be a writer's on another machine
// that shares the folder: while anything holds it open it is left alone, whatever it shares.
TEST_P(HeldTemporary, IsRemovedOnlyWhenNothingHoldsItOpen) {
    const HeldCase& c = GetParam();
    const fs::path stale = m_folder / ".dt-test-4294967292-1"; // no process id is that large
    WriteFile(stale, "being written elsewhere");
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.held) {
        holder = ::CreateFileW(stale.c_str(), GENERIC_WRITE, c.share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    const WriteResult written = WriteFileAtomically(PathText(m_path), "text", kTag);
    if (holder != INVALID_HANDLE_VALUE) {
        ::CloseHandle(holder); // a removal that was only marked happens now
    }
    ASSERT_TRUE(written) << written.reason;
    EXPECT_EQ(ReadFile(m_path), "text");
    EXPECT_EQ(Entries(), c.removed ? Names{"out.h"} : (Names{stale.filename().string(), "out.h"}));
    if (!c.removed) {
        EXPECT_EQ(ReadFile(stale), "being written elsewhere");
    }
}

const HeldCase kHeld[] = {
    {"NotHeld", false, 0, true},
    {"HeldAsItsWriterHoldsIt", true, FILE_SHARE_READ | FILE_SHARE_DELETE, false},
    {"HeldSharingAll", true, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
    {"HeldSharingNothing", true, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Write, HeldTemporary, testing::ValuesIn(kHeld),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace displaytools
