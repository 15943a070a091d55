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

// A fresh folder for each test that touches settings files, with byte-exact file helpers. Only
// std::filesystem, so the core tests that use it build on every system.
namespace segpick::test {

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

// A new folder of this user's alone under the temporary folder; empty when none could be made.
inline std::filesystem::path MakeTemporaryFolder() {
    namespace fs = std::filesystem;
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path folder = fs::temp_directory_path() / ("segpick-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, error);
            return folder;
        }
    }
    return {};
}

using Names = std::vector<std::string>;

class SettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTemporaryFolder();
        ASSERT_FALSE(m_folder.empty());
        m_path = m_folder / "segpick.sav";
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
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

} // namespace segpick::test
