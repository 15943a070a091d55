/*
 * Turns a conversion result, its messages and its warnings into one JSON text, indented by two
 * spaces and ended by a newline. FormatLcdJson builds the tree from the top: the options, then an
 * object for each screen with its custom characters and messages, then the warnings, while the
 * helpers before it build the nested values. Keys come out in the order they are written here,
 * because the JSON type keeps insertion order. A value that does not apply is written as null and
 * its key stays.
 */
#include "convert/LcdJson.h"

#include "convert/Unicode.h"

#include <nlohmann/json.hpp>

namespace displaycodes {

namespace {

using Json = nlohmann::ordered_json;

// Codes come out as decimal numbers, so 0xA8 is written as 168. Starting from an explicit array
// makes an empty span `[]`; a default Json would be written as null.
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

[[nodiscard]] Json CustomCharacterJson(const CustomCharacter& glyph, std::size_t slot) {
    Json rows = Json::array();
    for (const std::uint8_t row : glyph.rows) {
        rows.push_back(row);
    }
    return Json{{"slot", slot},
                {"code", kCgramMirror + slot},
                {"character", CodePointName(glyph.character)},
                {"text", ToUtf8(std::u32string_view(&glyph.character, 1))},
                {"rows", std::move(rows)}};
}

[[nodiscard]] Json WarningJson(const Diagnostic& warning) {
    Json written = nullptr;
    // `written` stays null unless the warning carries codes; the text alone does not make it
    // appear.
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

std::string FormatLcdJson(const LcdResult& result, std::span<const Message> messages,
                          std::span<const Diagnostic> warnings, const LcdJsonInfo& info) {
    const LcdOptions& options = info.options;
    Json document;
    document["rom"] = RomNameText(options.rom);
    // A width of 0 is written as null. Both arms are wrapped in Json because a null pointer and a
    // number have no common type for the conditional.
    document["options"] = Json{{"lookalikes", options.lookalikes},
                               {"cgram", options.cgram},
                               {"fallbacks", options.fallbacks},
                               {"width", options.width == 0 ? Json(nullptr) : Json(options.width)},
                               {"screenPerMessage", info.screenPerMessage}};
    Json screens = Json::array();
    for (const ScreenPlan& plan : result.screens) {
        Json cgram = Json::array();
        for (std::size_t slot = 0; slot < plan.cgram.size(); ++slot) {
            // Bit s of the mask stands for slot s: with a mask of 5 (binary 101) slots 0 and 2 are
            // written, and slot 1 is skipped even if the table has an entry for it.
            if (((plan.slotMask >> slot) & 1U) != 0) {
                cgram.push_back(CustomCharacterJson(plan.cgram[slot], slot));
            }
        }
        Json texts = Json::array();
        // Message indexes run through all screens: firstMessage 3 with messageCount 2 takes
        // messages 3 and 4. The same index picks the codes in `result`, so `messages` must be the
        // converted list in the same order.
        for (std::size_t m = plan.firstMessage; m < plan.firstMessage + plan.messageCount; ++m) {
            const Message& message = messages[m];
            texts.push_back(Json{{"name", message.name},
                                 {"text", ToUtf8(message.text)},
                                 {"codes", Codes(result.Codes(m))},
                                 {"source", message.place.source},
                                 {"line", Line(message.place)},
                                 {"column", message.place.column}});
        }
        screens.push_back(Json{{"name", plan.name},
                               {"slotMask", plan.slotMask},
                               {"customCharacters", std::move(cgram)},
                               {"messages", std::move(texts)}});
    }
    document["screens"] = std::move(screens);
    Json list = Json::array();
    for (const Diagnostic& warning : warnings) {
        list.push_back(WarningJson(warning));
    }
    document["warnings"] = std::move(list);
    // File names are bytes, which need not be UTF-8: such a byte is written as U+FFFD.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace displaycodes
