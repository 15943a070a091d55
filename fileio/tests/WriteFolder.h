#pragma once

#include "fileio/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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

// Bytes of every value in an order of no period a piece size could match, so that a piece lost,
// doubled or out of place changes the file.
inline std::string MixedBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// A source that hands over its pieces in turn, as a formatter would, and counts what it did.
struct PieceSource {
    std::vector<std::string> pieces;
    int runs = 0;              // how often the writer ran it
    int offered = 0;           // pieces handed over in the last run
    int refused = -1;          // the first piece the writer refused in the last run; -1: none
    int stopAfter = -1;        // stops by itself after this many pieces; -1: gives them all
    bool heedsRefusal = true;  // false: goes on after a refusal, as a faulty source would
    int takenAfterRefusal = 0; // pieces the writer took after it refused one

    // The pieces of `sizes` cut in turn from one run of mixed bytes.
    static PieceSource OfSizes(const std::vector<std::size_t>& sizes, unsigned seed = 1) {
        PieceSource source;
        std::size_t total = 0;
        for (const std::size_t size : sizes) {
            total += size;
        }
        const std::string bytes = MixedBytes(total, seed);
        std::size_t at = 0;
        for (const std::size_t size : sizes) {
            source.pieces.push_back(bytes.substr(at, size));
            at += size;
        }
        return source;
    }

    // All the pieces in one, as the file must hold them.
    [[nodiscard]] std::string Whole() const {
        std::string whole;
        for (const std::string& piece : pieces) {
            whole += piece;
        }
        return whole;
    }

    [[nodiscard]] ByteSource Source() {
        return [this](const ByteSink& write) {
            ++runs;
            offered = 0;
            refused = -1;
            takenAfterRefusal = 0;
            for (const std::string& piece : pieces) {
                if (offered == stopAfter) {
                    return false;
                }
                ++offered;
                const bool taken = write(piece);
                if (!taken && refused < 0) {
                    refused = offered - 1;
                    if (heedsRefusal) {
                        return false;
                    }
                }
                takenAfterRefusal += taken && refused >= 0 ? 1 : 0;
            }
            return refused < 0;
        };
    }
};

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
