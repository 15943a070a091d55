#pragma once

#include "output/CHeader.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace displaycodes {

// The formats' names, each once: a name that several commands take (c-array, header, ...)
// is one format to the user, whichever command writes it.
inline constexpr std::string_view kCStringFormat = "c-string";
inline constexpr std::string_view kCArrayFormat = "c-array";
inline constexpr std::string_view kHexFormat = "hex";
inline constexpr std::string_view kHeaderFormat = "header";
inline constexpr std::string_view kExternHeaderFormat = "extern-header";
inline constexpr std::string_view kSourceFormat = "source";
inline constexpr std::string_view kJsonFormat = "json";
inline constexpr std::string_view kTableFormat = "table";
inline constexpr std::string_view kTextFormat = "text";
inline constexpr std::string_view kSvgFormat = "svg";
inline constexpr std::string_view kPngFormat = "png";

// The commands that write their output in a format they are given with --format.
enum class OutputCommand { Lcd, Segments, Rom, Preview };

// Each command's formats, in the order of its table below.
enum class LcdFormat { CString, CArray, Hex, Header, ExternHeader, Source, Json };
enum class SegmentFormat { CArray, Hex, Header, ExternHeader, Source };
enum class RomFormat { Table, CArray };
enum class PreviewFormat { Text, Svg, Png };

// What a format writes.
enum class FormatKind {
    Lines,   // a line a message: its codes as a C string, a C array or hex
    CFile,   // a C header or source: its tables in one of the C forms
    Json,    // one JSON document of the whole run
    Listing, // a line a code of a ROM
    Text,    // the screens or digits drawn in text
    Picture, // the same drawn as a picture
};

// One format of a command, as --format names it.
struct FormatRow {
    std::string_view name;
    int value = 0; // the command's own enum: LcdFormat, SegmentFormat, RomFormat, PreviewFormat
    FormatKind kind = FormatKind::Lines;
    std::optional<CForm> form{}; // the C form, where kind is CFile
    // Each message as a C array, which C cannot have empty before C23.
    bool arrays = false;
    bool isDefault = false;       // what the command writes without --format
    std::string_view extension{}; // preview: the output file's extension that picks it
};

template <typename Format> [[nodiscard]] constexpr int FormatValue(Format format) {
    return static_cast<int>(format);
}

inline constexpr std::array kLcdFormats{
    FormatRow{.name = kCStringFormat,
              .value = FormatValue(LcdFormat::CString),
              .kind = FormatKind::Lines,
              .isDefault = true},
    FormatRow{.name = kCArrayFormat,
              .value = FormatValue(LcdFormat::CArray),
              .kind = FormatKind::Lines,
              .arrays = true},
    FormatRow{.name = kHexFormat, .value = FormatValue(LcdFormat::Hex), .kind = FormatKind::Lines},
    FormatRow{.name = kHeaderFormat,
              .value = FormatValue(LcdFormat::Header),
              .kind = FormatKind::CFile,
              .form = CForm::Header},
    FormatRow{.name = kExternHeaderFormat,
              .value = FormatValue(LcdFormat::ExternHeader),
              .kind = FormatKind::CFile,
              .form = CForm::ExternHeader},
    FormatRow{.name = kSourceFormat,
              .value = FormatValue(LcdFormat::Source),
              .kind = FormatKind::CFile,
              .form = CForm::Source},
    FormatRow{.name = kJsonFormat, .value = FormatValue(LcdFormat::Json), .kind = FormatKind::Json},
};

// Every segments format but hex writes each text as an array of bytes.
inline constexpr std::array kSegmentFormats{
    FormatRow{.name = kCArrayFormat,
              .value = FormatValue(SegmentFormat::CArray),
              .kind = FormatKind::Lines,
              .arrays = true,
              .isDefault = true},
    FormatRow{
        .name = kHexFormat, .value = FormatValue(SegmentFormat::Hex), .kind = FormatKind::Lines},
    FormatRow{.name = kHeaderFormat,
              .value = FormatValue(SegmentFormat::Header),
              .kind = FormatKind::CFile,
              .form = CForm::Header,
              .arrays = true},
    FormatRow{.name = kExternHeaderFormat,
              .value = FormatValue(SegmentFormat::ExternHeader),
              .kind = FormatKind::CFile,
              .form = CForm::ExternHeader,
              .arrays = true},
    FormatRow{.name = kSourceFormat,
              .value = FormatValue(SegmentFormat::Source),
              .kind = FormatKind::CFile,
              .form = CForm::Source,
              .arrays = true},
};

// rom's c-array is the test screen, a header of one array.
inline constexpr std::array kRomFormats{
    FormatRow{.name = kTableFormat,
              .value = FormatValue(RomFormat::Table),
              .kind = FormatKind::Listing,
              .isDefault = true},
    FormatRow{.name = kCArrayFormat,
              .value = FormatValue(RomFormat::CArray),
              .kind = FormatKind::CFile,
              .form = CForm::Header},
};

inline constexpr std::array kPreviewFormats{
    FormatRow{.name = kTextFormat,
              .value = FormatValue(PreviewFormat::Text),
              .kind = FormatKind::Text,
              .isDefault = true,
              .extension = "txt"},
    FormatRow{.name = kSvgFormat,
              .value = FormatValue(PreviewFormat::Svg),
              .kind = FormatKind::Picture,
              .extension = kSvgFormat},
    FormatRow{.name = kPngFormat,
              .value = FormatValue(PreviewFormat::Png),
              .kind = FormatKind::Picture,
              .extension = kPngFormat},
};

[[nodiscard]] constexpr std::span<const FormatRow> FormatsOf(OutputCommand command) {
    switch (command) {
    case OutputCommand::Lcd:
        return kLcdFormats;
    case OutputCommand::Segments:
        return kSegmentFormats;
    case OutputCommand::Rom:
        return kRomFormats;
    case OutputCommand::Preview:
        break;
    }
    return kPreviewFormats;
}

// The command whose formats an enum names.
[[nodiscard]] constexpr OutputCommand CommandOf(LcdFormat /*format*/) {
    return OutputCommand::Lcd;
}
[[nodiscard]] constexpr OutputCommand CommandOf(SegmentFormat /*format*/) {
    return OutputCommand::Segments;
}
[[nodiscard]] constexpr OutputCommand CommandOf(RomFormat /*format*/) {
    return OutputCommand::Rom;
}
[[nodiscard]] constexpr OutputCommand CommandOf(PreviewFormat /*format*/) {
    return OutputCommand::Preview;
}

// A table holds its command's formats in the order of their enum, and one default.
[[nodiscard]] constexpr bool IsFormatTable(std::span<const FormatRow> rows) {
    std::size_t defaults = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].value != static_cast<int>(i) ||
            (rows[i].kind == FormatKind::CFile) != rows[i].form.has_value()) {
            return false;
        }
        defaults += rows[i].isDefault ? 1 : 0;
    }
    return defaults == 1;
}
static_assert(IsFormatTable(kLcdFormats) && kLcdFormats.size() == 7);
static_assert(IsFormatTable(kSegmentFormats) && kSegmentFormats.size() == 5);
static_assert(IsFormatTable(kRomFormats) && kRomFormats.size() == 2);
static_assert(IsFormatTable(kPreviewFormats) && kPreviewFormats.size() == 3);

template <typename Format> [[nodiscard]] constexpr const FormatRow& RowOf(Format format) {
    return FormatsOf(CommandOf(format))[static_cast<std::size_t>(format)];
}

template <typename Format> [[nodiscard]] constexpr Format DefaultFormat() {
    for (const FormatRow& row : FormatsOf(CommandOf(Format{}))) {
        if (row.isDefault) {
            return static_cast<Format>(row.value);
        }
    }
    return Format{};
}

} // namespace displaycodes
