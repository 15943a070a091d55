#pragma once

#include <regex>
#include <string>

// A header with its guard, DISPLAYCODES_ + the stem + eight hex digits, written as GUARD, so
// that a test can give the rest by hand; an output without such a guard stays as it is.
inline std::string WithoutGuard(const std::string& header, const std::string& stem) {
    const std::regex guardLine("#ifndef (DISPLAYCODES_" + stem + "_[0-9A-F]{8})\n");
    std::smatch match;
    if (!std::regex_search(header, match, guardLine)) {
        return header;
    }
    const std::string guard = match[1];
    std::string out = header;
    for (std::size_t at = out.find(guard); at != std::string::npos; at = out.find(guard, at)) {
        out.replace(at, guard.size(), "GUARD");
    }
    return out;
}
