#include "output/LcdJson.h"

#include "output/CgramPool.h"
#include "text/Unicode.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace displaycodes {

namespace {

using Json = nlohmann::ordered_json;

[[nodiscard]] Json Codes(std::span<const std::uint8_t> codes) {
    Json list = Json::array();
    for (const std::uint8_t code : codes) {
        list.push_back(code);
    }
    return list;
}

// A file's line, or null for a TEXT argument, which has none.
[[nodiscard]] Json Line(const SourcePlace& place) {
    return place.line == 0 ? Json(nullptr) : Json(place.line);
}

// A glyph's character and dots; a glyph of the user's names its file, the font's has no source.
[[nodiscard]] Json GlyphJson(const CustomCharacter& glyph) {
    Json rows = Json::array();
    for (const std::uint8_t row : glyph.rows) {
        rows.push_back(row);
    }
    Json json{{"character", CodePointName(glyph.character)},
              {"text", ToUtf8(std::u32string_view(&glyph.character, 1))},
              {"rows", std::move(rows)}};
    if (!glyph.source.empty()) {
        json["source"] = glyph.source;
    }
    return json;
}

[[nodiscard]] Json CustomCharacterJson(const CustomCharacter& glyph, std::size_t slot) {
    Json json{{"slot", slot}, {"code", kCgramMirror + slot}};
    json.update(GlyphJson(glyph));
    return json;
}

[[nodiscard]] Json WarningJson(const Diagnostic& warning) {
    Json written = nullptr;
    if (!warning.writtenCodes.empty()) {
        written =
            Json{{"text", ToUtf8(warning.writtenText)}, {"codes", Codes(warning.writtenCodes)}};
    }
    return Json{
        {"kind", DiagnosticKindText(warning.kind)},
        {"source", warning.place.source},
        {"line", Line(warning.place)},
        {"column", warning.place.column},
        {"text", warning.text},
        {"character", warning.character ? Json(CodePointName(*warning.character)) : Json(nullptr)},
        {"characterText", warning.character
                              ? Json(ToUtf8(std::u32string_view(&*warning.character, 1)))
                              : Json(nullptr)},
        {"written", std::move(written)}};
}

} // namespace

namespace {

// The spaces of a level in, as the manual page shows the document.
constexpr int kIndent = 2;

// `value` as dump(kIndent) writes it `depth` levels in: its lines after the first indented so.
void AppendJson(std::string& out, const Json& value, std::size_t depth) {
    // File names are bytes, which need not be UTF-8: such a byte is written as U+FFFD.
    const std::string text = value.dump(kIndent, ' ', false, Json::error_handler_t::replace);
    const std::string indent(depth * kIndent, ' ');
    for (const char c : text) {
        out += c;
        if (c == '\n') {
            out += indent;
        }
    }
}

// "key": and the value, as a member of an object `depth` levels in.
void AppendMember(std::string& out, std::string_view key, const Json& value, std::size_t depth,
                  bool last) {
    out += std::string(depth * kIndent, ' ');
    AppendJson(out, Json(key), depth);
    out += ": ";
    AppendJson(out, value, depth);
    out += last ? "\n" : ",\n";
}

// A JSON string's text without its quotes, as dump writes it.
void AppendJsonStringPiece(std::string& out, std::string_view utf8) {
    const std::string text = Json(utf8).dump(kIndent, ' ', false, Json::error_handler_t::replace);
    out.append(text, 1, text.size() - 2);
}

// A message's text as a JSON string, made a piece at a time.
void WriteJsonText(const Message& message, TextOut& out) {
    out.buffer += '"';
    ForEachTextPiece(message, [&out](std::u32string_view piece) {
        AppendJsonStringPiece(out.buffer, ToUtf8(piece));
        out.Spill();
    });
    out.buffer += '"';
}

// A list of codes as a member's value `depth` levels in, a code a line, made a piece at a time.
void WriteJsonCodes(std::span<const std::uint8_t> codes, std::size_t depth, TextOut& out) {
    if (codes.empty()) {
        out.buffer += "[]";
        return;
    }
    const std::string indent((depth + 1) * kIndent, ' ');
    out.buffer += "[\n";
    for (std::size_t c = 0; c < codes.size(); ++c) {
        out.buffer += indent;
        out.buffer += std::to_string(codes[c]);
        out.buffer += c + 1 == codes.size() ? "\n" : ",\n";
        out.Spill();
    }
    out.buffer += std::string(depth * kIndent, ' ') + "]";
}

// A message as an object `depth` levels in, as dump writes it, its name, text and codes made a
// piece at a time: a long message never stands in memory as a document.
void WriteMessageJson(const Message& message, std::span<const std::uint8_t> codes,
                      std::size_t depth, TextOut& out) {
    const std::string indent((depth + 1) * kIndent, ' ');
    std::string& text = out.buffer;
    text += "{\n" + indent + "\"name\": \"";
    // A C identifier: nothing in it that JSON escapes.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    for (std::size_t at = 0; at < message.name.size(); at += kPiece) {
        out.buffer.append(message.name, at, kPiece);
        out.Spill();
    }
    text += "\",\n" + indent + "\"text\": ";
    WriteJsonText(message, out);
    text += ",\n" + indent + "\"codes\": ";
    WriteJsonCodes(codes, depth + 1, out);
    text += ",\n" + indent + "\"source\": ";
    AppendJson(text, Json(message.place.source), depth + 1);
    text += ",\n" + indent + "\"line\": ";
    AppendJson(text, Line(message.place), depth + 1);
    text += ",\n" + indent + "\"column\": " + std::to_string(message.place.column) + "\n";
    text += std::string(depth * kIndent, ' ') + "}";
}

// With --cgram-pool, the document's "cgramPool", and the pool for the screens' indexes.
std::optional<CgramPool> AppendPool(std::string& out, const LcdResult& result,
                                    const LcdJsonInfo& info) {
    if (!info.cgramPool) {
        return std::nullopt;
    }
    CgramPool pool = MakeCgramPool(result.screens);
    Json glyphs = Json::array();
    for (const CustomCharacter& glyph : pool.glyphs) {
        glyphs.push_back(GlyphJson(glyph));
    }
    AppendMember(out, "cgramPool", glyphs, 1, false);
    return pool;
}

} // namespace

// The document is written as nlohmann's dump(kIndent) writes it whole, but a message at a time, so
// that it never stands in memory: each message is one small document of its own.
void WriteLcdJson(const LcdResult& result, const MessageList& messages,
                  std::span<const Diagnostic> warnings, const LcdJsonInfo& info, TextOut& out) {
    const LcdOptions& options = info.options;
    std::string& text = out.buffer;
    text += "{\n";
    AppendMember(text, "rom", Json(RomNameText(options.rom)), 1, false);
    AppendMember(text, "options",
                 Json{{"lookalikes", options.lookalikes},
                      {"cgram", options.cgram},
                      {"fallbacks", options.fallbacks},
                      {"width", options.width == 0 ? Json(nullptr) : Json(options.width)},
                      {"screenPerMessage", info.screenPerMessage}},
                 1, false);
    const std::optional<CgramPool> pool = AppendPool(text, result, info);
    text += result.screens.empty() ? "  \"screens\": []" : "  \"screens\": [\n";
    for (std::size_t s = 0; s < result.screens.size(); ++s) {
        const ScreenPlan& plan = result.screens[s];
        Json cgram = Json::array();
        for (std::size_t slot = 0; slot < plan.cgram.size(); ++slot) {
            if (((plan.slotMask >> slot) & 1U) != 0) {
                cgram.push_back(CustomCharacterJson(plan.cgram[slot], slot));
            }
        }
        text += "    {\n";
        AppendMember(text, "name", Json(plan.name), 3, false);
        AppendMember(text, "slotMask", Json(plan.slotMask), 3, false);
        AppendMember(text, "customCharacters", cgram, 3, false);
        if (pool) {
            AppendMember(text, "cgramPoolIndex", Json(pool->index[s]), 3, false);
        }
        text += plan.messageCount == 0 ? "      \"messages\": []" : "      \"messages\": [\n";
        messages.ForEach(
            plan.firstMessage, plan.messageCount,
            [&](const Message& message, std::size_t m) {
                text += "        ";
                WriteMessageJson(message, result.Codes(m), 4, out);
                text += m + 1 == plan.firstMessage + plan.messageCount ? "\n" : ",\n";
                out.Spill();
            },
            MessageList::Text::Utf8);
        text += plan.messageCount == 0 ? "\n    }" : "      ]\n    }";
        text += s + 1 == result.screens.size() ? "\n  ],\n" : ",\n";
    }
    if (result.screens.empty()) {
        text += ",\n";
    }
    text += warnings.empty() ? "  \"warnings\": []" : "  \"warnings\": [\n";
    for (std::size_t w = 0; w < warnings.size(); ++w) {
        text += "    ";
        AppendJson(text, WarningJson(warnings[w]), 2);
        text += w + 1 == warnings.size() ? "\n  ]" : ",\n";
        out.Spill();
    }
    if (info.warningsNotShown != 0) {
        text += ",\n";
        AppendMember(text, "warningsNotShown", Json(info.warningsNotShown), 1, true);
        text.pop_back();
    }
    text += "\n}\n";
}

std::string FormatLcdJson(const LcdResult& result, std::span<const Message> messages,
                          std::span<const Diagnostic> warnings, const LcdJsonInfo& info) {
    TextOut out;
    WriteLcdJson(result, MessageList(std::vector<Message>(messages.begin(), messages.end())),
                 warnings, info, out);
    return std::move(out.buffer);
}

} // namespace displaycodes
