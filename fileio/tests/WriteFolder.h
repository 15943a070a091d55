#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder for each test of the writer, with byte-exact file helpers. Only
// std::filesystem, so the tests that use it build on every system.
namespace displaytools::test {

// The tag the tests' temporary files carry.
inline constexpr std::string_view kTag = "dt-test";

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The path as the writer takes it: the file system's bytes on POSIX, UTF-8 on Windows.
inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

using Names = std::vector<std::string>;

class WriteFolder : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::random_device seed;
        std::mt19937_64 random(seed());
        // Cyrillic letters and a space, as users' folders have.
        for (int attempt = 0; attempt < 100 && m_folder.empty(); ++attempt) {
            const std::string name = "fileio тест " + std::to_string(random());
            fs::path folder =
                fs::temp_directory_path() / fs::path(std::u8string(name.begin(), name.end()));
            std::error_code error;
            if (fs::create_directory(folder, error)) {
                fs::permissions(folder, fs::perms::owner_all, error);
                m_folder = folder;
            }
        }
        ASSERT_FALSE(m_folder.empty());
        m_path = m_folder / "out.h";
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }

    // Everything in the folder, to catch temporaries left behind.
    [[nodiscard]] Names Entries() const {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            names.push_back(PathText(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

} // namespace displaytools::test
