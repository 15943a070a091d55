// displaycodes: texts into LCD and seven-segment codes, for a firmware build.
#include "cli/Program.h"
#include "io/Files.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// The arguments as UTF-8 on every system: Windows hands them over in UTF-16.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // Starts at 1 to skip the program's name. A failed split leaves `wide` null, and the list
    // stays empty.
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        // With -1 as the length, n counts the terminator too: "ab" gives n = 3 and a string of 2.
        // The second call then puts its zero where the string keeps its own.
        std::string arg(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    ::LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = Arguments(argc, argv);
    std::string error;
    const displaycodes::ProgramStreams streams{
        [&error](std::string_view piece) {
            // After the first failed write `error` is set, and later pieces are refused without
            // another try, so the first reason is kept.
            return error.empty() && displaycodes::WriteStandardOutput(piece, error);
        },
        [](std::string_view piece) {
            std::fwrite(piece.data(), 1, piece.size(), stderr);
            return true;
        }};
    const displaycodes::ProgramResult result = displaycodes::RunProgram(
        args,
        [](std::string& reason) {
            return displaycodes::ReadStandardInput(displaycodes::kInputLimit, reason);
        },
        &streams);
    std::fwrite(result.err.data(), 1, result.err.size(), stderr);
    // An error from the streamed pieces comes first: the rest of the output is then not written,
    // and the message gives the earlier reason.
    if (!error.empty() || !displaycodes::WriteStandardOutput(result.out, error)) {
        std::fprintf(stderr, "displaycodes: cannot write to standard output: %s\n", error.c_str());
        return displaycodes::kExitWarnings;
    }
    return result.status;
}
