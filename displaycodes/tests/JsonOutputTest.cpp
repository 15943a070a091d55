/*
 * Runs the lcd command with --format=json in-process and parses what it prints, so that most
 * checks compare values and not the spelling of the text. RunArgs supplies the input and Rows the
 * dots expected from the font. The first test goes through a document with all its parts; the
 * later ones take the default options and one screen per message, a letter written with another
 * letter's custom character, and the glyph pool, where the layout is checked as well.
 */
#include "cli/Program.h"
#include "lcd/CgramFont.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace displaycodes;
using Json = nlohmann::json;

namespace {

// Each read the program makes gets the same input, whatever it asks for, and no read fails. The
// lambda holds input by reference, which is enough as it is used only during the call.
ProgramResult RunArgs(std::vector<std::string> args, std::string input = "") {
    return RunProgram(args, [&input](std::string&) { return std::optional<std::string>(input); });
}

// The character must have a glyph in the font, since the pointer is used unchecked. Each row goes
// in as a number, the form the document has.
Json Rows(char32_t character) {
    const FontGlyph* glyph = FindFontGlyph(character);
    Json rows = Json::array();
    for (const std::uint8_t row : glyph->rows) {
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(JsonOutput, ReadsBackWithScreensCustomCharactersMessagesAndWarnings) {
    // Quotes, a backslash, a tab and a control character in a text: all must survive.
    const std::string input = "[main]\n"
                              "title = \"Жар\" \\ \t\x01 end\n"
                              "oil = ǎl\n"
                              "[alarm]\n"
                              "bell = Ж!\n"
                              "[spare]\n";
    // The argument beside the file becomes a screen of its own after the file's three, which makes
    // four.
    const ProgramResult result =
        RunArgs({"lcd", "--rom=a00", "--format=json", "--width=8", "-i", "-", "Шж"}, input);
    // An ASSERT, because parsing the output of a failed run would throw and hide the error text.
    ASSERT_EQ(result.status, 0) << result.err;
    const Json doc = Json::parse(result.out);

    EXPECT_EQ(doc["rom"], "a00");
    EXPECT_EQ(doc["options"], Json::parse(R"({"lookalikes": true, "cgram": true,
        "fallbacks": true, "width": 8, "screenPerMessage": false})"));

    const Json& screens = doc["screens"];
    // Sizes are asserted before elements are read: on a const document, operator[] doesn't check
    // its index.
    ASSERT_EQ(screens.size(), 4U);
    EXPECT_EQ(screens[0]["name"], "main");
    EXPECT_EQ(screens[3]["name"], "arguments");
    EXPECT_EQ(screens[2]["messages"], Json::array()) << "the empty screen is there";

    // main: Ж, and the backslash, since A00 has ¥ at 0x5C.
    const Json& main = screens[0];
    // One bit for each slot in use: slots 0 and 1 give binary 11, which is 3.
    EXPECT_EQ(main["slotMask"], 3);
    ASSERT_EQ(main["customCharacters"].size(), 2U);
    const Json& zhe = main["customCharacters"][0];
    EXPECT_EQ(zhe["slot"], 0);
    // A custom character's code is 8 plus its slot, so slot 0 is written as 8 and the backslash in
    // slot 1 as 9.
    EXPECT_EQ(zhe["code"], 8);
    EXPECT_EQ(zhe["character"], "U+0416");
    EXPECT_EQ(zhe["text"], "Ж");
    EXPECT_EQ(zhe["rows"], Rows(U'Ж'));
    EXPECT_EQ(main["customCharacters"][1]["text"], "\\");
    EXPECT_EQ(main["customCharacters"][1]["code"], 9);

    const Json& title = main["messages"][0];
    EXPECT_EQ(title["name"], "title");
    EXPECT_EQ(title["text"], "\"Жар\" \\ \t\x01 end");
    // 34 is the quote and 8 the Ж; а and р are the Latin a and p, 97 and 112. The 9 is the
    // backslash in slot 1, and the two 63s are "?" for the tab and for U+0001.
    EXPECT_EQ(title["codes"],
              Json::parse("[34, 8, 97, 112, 34, 32, 9, 32, 63, 63, 32, 101, 110, 100]"));
    EXPECT_EQ(title["source"], "<stdin>");
    EXPECT_EQ(title["line"], 2);
    // Columns count from 1, and "title = " takes eight, so the text starts at 9.
    EXPECT_EQ(title["column"], 9);
    const Json& bell = screens[1]["messages"][0];
    EXPECT_EQ(bell["codes"], Json::parse("[8, 33]")) << "Ж keeps slot 0 in alarm too";
    const Json& argument = screens[3]["messages"][0];
    EXPECT_EQ(argument["source"], "argument 1");
    // An argument has no line, and the document says null for that, not 0.
    EXPECT_EQ(argument["line"], nullptr);
    EXPECT_EQ(screens[3]["slotMask"], 3) << "Ш and ж";

    // Every warning with its place, its character and what was written for it, in the
    // order of the file.
    const Json& warnings = doc["warnings"];
    ASSERT_EQ(warnings.size(), 5U) << warnings.dump(1);
    EXPECT_EQ(warnings[0]["kind"], "unknown");
    EXPECT_EQ(warnings[0]["character"], "U+0009");
    EXPECT_EQ(warnings[0]["line"], 2);
    // The tab is the ninth character of a text that starts in column 9: 9 + 8 = 17. With a width
    // of 8 it is also the first one past the line, so the too-long warning has the same column and
    // comes after this one.
    EXPECT_EQ(warnings[0]["column"], 17);
    EXPECT_EQ(warnings[0]["written"], Json::parse(R"({"text": "?", "codes": [63]})"));
    EXPECT_EQ(warnings[1]["kind"], "too-long");
    EXPECT_EQ(warnings[1]["text"], "message 'title' is 14 characters; the line holds 8");
    EXPECT_EQ(warnings[1]["column"], 17);
    EXPECT_EQ(warnings[2]["character"], "U+0001");
    // The whole object is compared, so a missing or an added member fails too. The literal needs
    // the delimiter js because the text holds a parenthesis followed by a quote, which would end a
    // plain raw string. "oil = " takes six columns, hence 7.
    EXPECT_EQ(warnings[3], Json::parse(R"js({"kind": "fallback", "source": "<stdin>", "line": 3,
        "column": 7, "text": "U+01CE 'ǎ' is not in ROM a00; written as 'a' (0x61)",
        "character": "U+01CE", "characterText": "ǎ",
        "written": {"text": "a", "codes": [97]}})js"));
    // The place is that of the name in its heading, just past the bracket. Members that don't
    // apply are there as null.
    EXPECT_EQ(warnings[4], Json::parse(R"({"kind": "empty-screen", "source": "<stdin>",
        "line": 6, "column": 2, "text": "screen 'spare' has no messages", "character": null,
        "characterText": null, "written": null})"));
    // Warnings go to standard error as well, and no note: the dots are in the document.
    EXPECT_NE(result.err.find("warning: U+01CE"), std::string::npos);
    EXPECT_EQ(result.err.find("note:"), std::string::npos);
}

TEST(JsonOutput, OneScreenPerMessageAndNoScreensAtAll) {
    const ProgramResult plain = RunArgs({"lcd", "--format=json", "x°"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Json doc = Json::parse(plain.out);
    ASSERT_EQ(doc["screens"].size(), 1U);
    // Without a file the arguments' screen has no name; beside a file's screens it is "arguments".
    EXPECT_EQ(doc["screens"][0]["name"], "");
    EXPECT_EQ(doc["rom"], "cyrillic");
    // Without --width the member stays, as null.
    EXPECT_EQ(doc["options"]["width"], nullptr);
    EXPECT_EQ(doc["screens"][0]["customCharacters"][0]["character"], "U+00B0");
    // No warnings is an empty array, neither null nor a missing member.
    EXPECT_EQ(doc["warnings"], Json::array());

    const ProgramResult each =
        RunArgs({"lcd", "--format=json", "--screen-per-message", "--no-fallbacks", "a", "b"});
    const Json split = Json::parse(each.out);
    ASSERT_EQ(split["screens"].size(), 2U);
    // The names count from 1, so the second message is message2.
    EXPECT_EQ(split["screens"][1]["name"], "message2");
    EXPECT_EQ(split["options"]["screenPerMessage"], true);
    EXPECT_EQ(split["options"]["fallbacks"], false);
}

TEST(JsonOutput, ALetterAsItsBaseLettersCustomCharacterGivesThatCode) {
    // Nine glyphs for 8 slots: й takes и's slot 5, and its warning says so with the code.
    const ProgramResult result = RunArgs({"lcd", "--rom=a00", "--format=json", "бгджзилпй"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Json doc = Json::parse(result.out);
    const Json& screen = doc["screens"][0];
    // б г д ж з и л п take the codes 8 to 15 in the order of the text; й repeats the 13 of и,
    // which is slot 5.
    EXPECT_EQ(screen["messages"][0]["codes"], Json::parse("[8, 9, 10, 11, 12, 13, 14, 15, 13]"));
    EXPECT_EQ(screen["customCharacters"][5]["character"], "U+0438");
    ASSERT_EQ(doc["warnings"].size(), 1U);
    // Written codes are plain numbers here, while the text shows the same code in hexadecimal: 13
    // is 0x0D. The column is the letter's place in the argument, the ninth.
    EXPECT_EQ(doc["warnings"][0], Json::parse(R"js({"kind": "fallback", "source": "argument 1",
        "line": null, "column": 9, "text": "U+0439 'й' is not in ROM a00 and all 8 custom characters are taken; written as 'и' (0x0D)",
        "character": "U+0439", "characterText": "й",
        "written": {"text": "и", "codes": [13]}})js"));
}

// With --cgram-pool, the document has each glyph of the screens once and each screen the pool
// row of each slot, 255 where it leaves the slot free; it keeps dump(2)'s layout. On A00, main
// has Ж in slot 0; menu keeps it there and puts Я in slot 1; spare has no glyph.
TEST(JsonOutput, ThePoolHoldsEachGlyphOnceAndEachScreenItsIndex) {
    const std::string input = "[main]\ntitle = Ж!\n[menu]\nup = ЯЖ\n[spare]\n";
    const ProgramResult result =
        RunArgs({"lcd", "--rom=a00", "--format=json", "--cgram-pool", "-i", "-"}, input);
    ASSERT_EQ(result.status, 0) << result.err;
    using OrderedJson = nlohmann::ordered_json; // the document's order of members
    // The usual json type sorts its members by name; with it, both the comparison with dump(2) and
    // the order of the keys below would fail.
    const OrderedJson doc = OrderedJson::parse(result.out);
    // Parsing and dumping again must give back each byte, which covers the indentation, the order
    // of members and the single line break at the end.
    EXPECT_EQ(result.out, doc.dump(2) + "\n");
    // Each row is a number whose highest of five bits is the left dot: 21 is 10101 and 14 is
    // 01110, the sides and the middle of Ж.
    EXPECT_EQ(doc["cgramPool"], OrderedJson::parse(R"([
        {"character": "U+0416", "text": "Ж", "rows": [21, 21, 21, 14, 21, 21, 21, 0]},
        {"character": "U+042F", "text": "Я", "rows": [15, 17, 17, 15, 5, 9, 17, 0]}])"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items()) {
        keys.push_back(key);
    }
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"rom", "options", "cgramPool", "screens", "warnings"}));
    const auto& screens = doc["screens"];
    ASSERT_EQ(screens.size(), 3U);
    // The position is the slot and the value the row in cgramPool: here slot 0 takes row 0, and
    // the other seven are free.
    EXPECT_EQ(screens[0]["cgramPoolIndex"],
              OrderedJson::parse("[0, 255, 255, 255, 255, 255, 255, 255]"));
    EXPECT_EQ(screens[1]["cgramPoolIndex"],
              OrderedJson::parse("[0, 1, 255, 255, 255, 255, 255, 255]"));
    EXPECT_EQ(screens[2]["cgramPoolIndex"],
              OrderedJson::parse("[255, 255, 255, 255, 255, 255, 255, 255]"));
    // Я has slot 1 and Ж slot 0, so the codes follow the text, 9 then 8, and still name slots, not
    // rows of the pool.
    EXPECT_EQ(screens[1]["messages"][0]["codes"], OrderedJson::parse("[9, 8]"));
    // Beside its slots, as without the pool.
    EXPECT_EQ(screens[1]["customCharacters"][1]["slot"], 1);

    // The same input without the option. One search covers both members, since cgramPoolIndex
    // begins with cgramPool.
    const ProgramResult plain = RunArgs({"lcd", "--rom=a00", "--format=json", "-i", "-"}, input);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("cgramPool"), std::string::npos);
}
