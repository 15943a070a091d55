// The settings file on Windows: paths that are no ASCII, a read-only file, and a file that
// another program has open while it is replaced.
#include "core/FileSystem.h"

#include "codes/SettingsFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace segpick {
namespace {

namespace fs = std::filesystem;
using displaytools::FormatSettings;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Masks the program would never start with, so a load shows that the file was read.
const Settings kEdited{{1, 2, 4, 8, 16, 32, 64, 128}, true};
const Settings kOther{{128, 64, 32, 16, 8, 4, 2, 1}, false};

class WindowsSettingsFile : public testing::Test {
protected:
    void SetUp() override {
        // A folder with spaces and Cyrillic letters, as a user's documents often are; one per
        // test, since CTest runs the tests side by side.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 std::string("-") + std::to_string(::GetCurrentProcessId());
        m_folder = fs::temp_directory_path() /
                   (u8"Настройки сегментера " + std::u8string(name.begin(), name.end()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_file = m_folder / fs::path(u8"Сегментер 2.sav");
    }

    void TearDown() override {
        ::SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Every file in the folder: a save leaves no temporary file behind.
    [[nodiscard]] std::size_t FileCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    fs::path m_folder;
    fs::path m_file;
};

TEST_F(WindowsSettingsFile, SavesAndLoadsWhereThePathIsNoAscii) {
    ASSERT_TRUE(SaveSettingsFile({Utf8(m_file)}, kEdited));
    EXPECT_EQ(ReadAll(m_file), FormatSettings(kEdited));
    EXPECT_EQ(LoadSettingsFile(Utf8(m_file)), kEdited);
    ASSERT_TRUE(SaveSettingsFile({Utf8(m_file)}, kOther));
    EXPECT_EQ(LoadSettingsFile(Utf8(m_file)), kOther);
    EXPECT_EQ(FileCount(), 1U);
}

TEST_F(WindowsSettingsFile, ReadOnlyFileIsLeftAlone) {
    WriteAll(m_file, FormatSettings(kEdited));
    ASSERT_NE(::SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_FALSE(SaveSettingsFile({Utf8(m_file)}, kOther));
    EXPECT_EQ(ReadAll(m_file), FormatSettings(kEdited));
    EXPECT_EQ(LoadSettingsFile(Utf8(m_file)), kEdited);
    EXPECT_EQ(FileCount(), 1U);
}

// A reader that lets others replace the file keeps the text it opened; the path gets the new.
TEST_F(WindowsSettingsFile, FileIsReplacedUnderAReaderThatShares) {
    WriteAll(m_file, FormatSettings(kEdited));
    HANDLE reader = ::CreateFileW(m_file.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    char head[4] = {};
    DWORD got = 0;
    ASSERT_TRUE(::ReadFile(reader, head, sizeof head, &got, nullptr));

    EXPECT_TRUE(SaveSettingsFile({Utf8(m_file)}, kOther));
    EXPECT_EQ(ReadAll(m_file), FormatSettings(kOther));

    std::string rest(64, '\0');
    ASSERT_TRUE(::ReadFile(reader, rest.data(), static_cast<DWORD>(rest.size()), &got, nullptr));
    rest.resize(got);
    ::CloseHandle(reader);
    EXPECT_EQ(std::string(head, sizeof head) + rest, FormatSettings(kEdited));
    EXPECT_EQ(FileCount(), 1U);
}

// A program that holds the file without sharing it keeps it: the save fails and changes nothing.
TEST_F(WindowsSettingsFile, FileHeldWithoutSharingIsLeftAlone) {
    WriteAll(m_file, FormatSettings(kEdited));
    HANDLE holder = ::CreateFileW(m_file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveSettingsFile({Utf8(m_file)}, kOther));
    ::CloseHandle(holder);
    EXPECT_EQ(ReadAll(m_file), FormatSettings(kEdited));
    EXPECT_EQ(FileCount(), 1U);
}

TEST(WindowsProgramPath, IsTheRunningTestProgram) {
    const auto path = RunningProgramPath();
    ASSERT_TRUE(path.has_value());
    const fs::path program(std::u8string(path->begin(), path->end()));
    EXPECT_TRUE(fs::is_regular_file(program)) << *path;
    EXPECT_EQ(program.extension(), ".exe");
}

} // namespace
} // namespace segpick
