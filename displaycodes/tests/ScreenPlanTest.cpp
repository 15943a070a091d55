#include "lcd/CgramFont.h"
#include "lcd/LcdConvert.h"
#include "messages/MessagesFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

// A firmware's menu as a new user writes it: on A00 its messages need 23 glyphs of the font
// (the Russian letters but the 19 Latin twins А В Е К М Н О Р С Т Х Ь а е о р с у х).
struct MenuText {
    const char* name;
    std::u32string_view text;
};
constexpr MenuText kMenu[] = {
    {"title", U"Главное меню"},
    {"temperature", U"Температура"},
    {"humidity", U"Влажность"},
    {"clock", U"Время и дата"},
    {"network", U"Сеть"},
    {"settings", U"Настройки"},
    {"back", U"Назад"},
    {"done", U"Готово"},
    {"sensor", U"Ошибка датчика"},
    {"wait", U"Подождите..."},
    {"battery", U"Низкий заряд"},
    {"door", U"Дверь открыта"},
    {"alarm", U"Тревога!"},
    {"save", U"Сохранить?"},
    {"yes", U"Да"},
    {"no", U"Нет"},
};

std::vector<Message> Messages(std::span<const std::u32string_view> texts) {
    std::vector<Message> messages;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        messages.push_back(Message{"m" + std::to_string(i), std::u32string(texts[i]),
                                   SourcePlace{"f", i + 1, 5}, 1});
    }
    return messages;
}

std::vector<Screen> Screens(std::initializer_list<std::size_t> sizes) {
    std::vector<Screen> screens;
    std::size_t first = 0;
    for (const std::size_t size : sizes) {
        screens.push_back(Screen{"s" + std::to_string(screens.size()), {}, first, size});
        first += size;
    }
    return screens;
}

// The warning at a message's cell, or nullptr.
const Diagnostic* WarningAt(const LcdResult& result, const Message& message, std::size_t cell) {
    for (const Diagnostic& warning : result.warnings) {
        if (warning.place.line == message.place.line &&
            warning.place.column == message.place.column + cell) {
            return &warning;
        }
    }
    return nullptr;
}

// Each warning of a character, at a cell of the messages' (each on a line of its own), says
// the code that cell holds.
void ExpectWarningsSayTheCodes(const LcdResult& result, std::span<const Message> messages) {
    for (const Diagnostic& warning : result.warnings) {
        for (std::size_t m = 0; m < messages.size(); ++m) {
            const auto codes = result.Codes(m);
            const std::size_t cell = warning.place.column - messages[m].place.column;
            if (!warning.character || warning.place.line != messages[m].place.line ||
                warning.place.column < messages[m].place.column || cell >= codes.size()) {
                continue;
            }
            EXPECT_EQ(warning.writtenCodes, std::vector<std::uint8_t>{codes[cell]}) << warning.text;
        }
    }
}

// What every plan must hold, for texts whose characters take a cell each: a code below 0x10
// is 0x08 + a slot of the screen's mask, and that slot holds the very character of the text,
// or another letter where a warning at that cell says it was written as that letter with that
// code (й as и's custom character); the mask names exactly the slots with a character, the
// others hold no dots; and each warning of a character names the code of its cell.
void ExpectSoundPlans(const LcdResult& result, std::span<const Message> messages) {
    ExpectWarningsSayTheCodes(result, messages);
    for (const ScreenPlan& plan : result.screens) {
        ASSERT_LE(plan.cgram.size(), kCgramSlots);
        for (std::size_t slot = 0; slot < kCgramSlots; ++slot) {
            const bool used = ((plan.slotMask >> slot) & 1U) != 0;
            if (slot >= plan.cgram.size()) {
                EXPECT_FALSE(used) << plan.name << " slot " << slot;
                continue;
            }
            const CustomCharacter& glyph = plan.cgram[slot];
            EXPECT_EQ(glyph.character != 0, used) << plan.name << " slot " << slot;
            if (!used) {
                EXPECT_EQ(glyph.rows, GlyphRows{}) << plan.name << " slot " << slot;
                continue;
            }
            const FontGlyph* font = FindFontGlyph(glyph.character);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(glyph.rows, font->rows);
        }
        for (std::size_t m = plan.firstMessage; m < plan.firstMessage + plan.messageCount; ++m) {
            const auto codes = result.Codes(m);
            ASSERT_EQ(codes.size(), messages[m].text.size());
            for (std::size_t i = 0; i < codes.size(); ++i) {
                if (codes[i] >= 0x10) {
                    continue;
                }
                ASSERT_GE(codes[i], kCgramMirror) << "message " << m;
                const std::size_t slot = codes[i] - kCgramMirror;
                ASSERT_NE((plan.slotMask >> slot) & 1U, 0U)
                    << plan.name << ": message " << m << " uses slot " << slot;
                const char32_t shown = plan.cgram[slot].character;
                if (shown == messages[m].text[i]) {
                    continue;
                }
                const Diagnostic* warning = WarningAt(result, messages[m], i);
                ASSERT_NE(warning, nullptr) << plan.name << ": message " << m << " cell " << i;
                EXPECT_EQ(warning->kind, DiagnosticKind::Fallback);
                EXPECT_EQ(warning->character, messages[m].text[i]);
                EXPECT_EQ(warning->writtenText, std::u32string(1, shown));
                EXPECT_EQ(warning->writtenCodes, std::vector<std::uint8_t>{codes[i]});
            }
        }
    }
}

// The slot of each character in each screen that defines it.
std::map<char32_t, std::map<std::string, std::size_t>> SlotsByCharacter(const LcdResult& result) {
    std::map<char32_t, std::map<std::string, std::size_t>> slots;
    for (const ScreenPlan& plan : result.screens) {
        for (std::size_t slot = 0; slot < plan.cgram.size(); ++slot) {
            if (((plan.slotMask >> slot) & 1U) != 0) {
                slots[plan.cgram[slot].character][plan.name] = slot;
            }
        }
    }
    return slots;
}

std::size_t QuestionMarks(std::span<const std::uint8_t> codes) {
    return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), 0x3F));
}

void ExpectNoQuestionMarkButTheTexts(const LcdResult& result, std::span<const Message> messages) {
    for (std::size_t m = 0; m < messages.size(); ++m) {
        EXPECT_EQ(QuestionMarks(result.Codes(m)),
                  static_cast<std::size_t>(
                      std::count(messages[m].text.begin(), messages[m].text.end(), U'?')))
            << messages[m].name;
    }
}

void ExpectOneSlotPerSharedGlyph(const LcdResult& result) {
    for (const auto& [character, screens] : SlotsByCharacter(result)) {
        for (const auto& [screen, slot] : screens) {
            EXPECT_EQ(slot, screens.begin()->second)
                << "U+" << std::hex << static_cast<unsigned>(character) << " in " << screen
                << " and " << screens.begin()->first;
        }
    }
}

} // namespace

TEST(ScreenPlans, TheMenuAsOneScreenLacksFifteenSlots) {
    std::vector<std::u32string_view> texts;
    for (const MenuText& entry : kMenu) {
        texts.push_back(entry.text);
    }
    const std::vector<Message> messages = Messages(texts);
    const LcdResult result = ConvertLcd(messages, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.screens.size(), 1U);
    EXPECT_EQ(result.screens[0].slotMask, 0xFF);
    std::map<char32_t, bool> lost;
    for (const Diagnostic& warning : result.warnings) {
        ASSERT_TRUE(warning.character);
        lost[*warning.character] = true;
    }
    EXPECT_EQ(lost.size(), 15U) << "23 glyphs for 8 slots";
    ExpectSoundPlans(result, messages);
}

TEST(ScreenPlans, TheMenuOneScreenPerMessageNeedsNoQuestionMark) {
    std::vector<Message> messages;
    std::vector<Screen> screens;
    for (const MenuText& entry : kMenu) {
        screens.push_back(Screen{entry.name, {}, messages.size(), 1});
        messages.push_back(
            Message{entry.name, std::u32string(entry.text), SourcePlace{"menu.txt", 1, 1}, 1});
    }
    const LcdResult result = ConvertLcd(messages, screens, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.screens.size(), 16U);
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front().text;
    ExpectNoQuestionMarkButTheTexts(result, messages);
    ExpectSoundPlans(result, messages);
    ExpectOneSlotPerSharedGlyph(result);
    // т is in eleven of the sixteen screens.
    EXPECT_EQ(SlotsByCharacter(result).at(U'т').size(), 11U);
    EXPECT_EQ(result.screens[13].name, "save");
    EXPECT_EQ(result.screens[13].firstMessage, 13U);
}

TEST(ScreenPlans, TheMenuInScreensOfTwoNeedsNoQuestionMark) {
    // Paired so that no screen needs more than 8 glyphs: 8, 5, 7, 5, 8, 7, 7 and 8.
    const std::string file = "[main]\n"
                             "title = Главное меню\n"
                             "temperature = Температура\n"
                             "[climate]\n"
                             "humidity = Влажность\n"
                             "network = Сеть\n"
                             "[ setup ]\n"
                             "clock = Время и дата\n"
                             "settings = Настройки\n"
                             "[navigation]\n"
                             "back = Назад\n"
                             "done = Готово\n"
                             "[sensor]\n"
                             "sensor = Ошибка датчика\n"
                             "yes = Да\n"
                             "[busy]\n"
                             "wait = Подождите...\n"
                             "alarm = Тревога!\n"
                             "[power]\n"
                             "battery = Низкий заряд\n"
                             "no = Нет\n"
                             "[door]\n"
                             "door = Дверь открыта\n"
                             "save = Сохранить?\n";
    const MessagesResult parsed = ParseMessagesFile(file, "menu.txt", InputEncoding::Utf8);
    ASSERT_FALSE(parsed.error) << parsed.error->text;
    ASSERT_EQ(parsed.screens.size(), 8U);
    const LcdResult result =
        ConvertLcd(parsed.messages, parsed.screens, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.screens.size(), 8U);
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front().text;
    ExpectNoQuestionMarkButTheTexts(result, parsed.messages);
    ExpectSoundPlans(result, parsed.messages);
    ExpectOneSlotPerSharedGlyph(result);
    EXPECT_EQ(result.screens[2].name, "setup");
    EXPECT_EQ(result.screens[2].firstMessage, 4U);
    EXPECT_EQ(result.screens[2].messageCount, 2U);
    // ь in climate and door, т in every screen.
    EXPECT_EQ(SlotsByCharacter(result).at(U'ь').size(), 2U);
    EXPECT_EQ(SlotsByCharacter(result).at(U'т').size(), 8U);
}

TEST(ScreenPlans, AGlyphAvoidsTheSlotsOfItsLaterNeighbours) {
    // Ж comes first and takes slot 0. Ш, alone on its screen, could take 0 too, but the third
    // screen shows both: Ш takes 1 on both of its screens, so no slot changes its glyph.
    const std::u32string_view texts[] = {U"Ж", U"Ш", U"ЖШ"};
    const std::vector<Message> messages = Messages(texts);
    const LcdResult result =
        ConvertLcd(messages, Screens({1, 1, 1}), LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.screens.size(), 3U);
    EXPECT_EQ(result.Codes(0)[0], 0x08);
    EXPECT_EQ(result.Codes(1)[0], 0x09);
    EXPECT_EQ(std::vector<std::uint8_t>(result.Codes(2).begin(), result.Codes(2).end()),
              (std::vector<std::uint8_t>{0x08, 0x09}));
    EXPECT_EQ(result.screens[0].slotMask, 0x01);
    EXPECT_EQ(result.screens[1].slotMask, 0x02);
    EXPECT_EQ(result.screens[2].slotMask, 0x03);
    ASSERT_EQ(result.screens[1].cgram.size(), 2U) << "up to the last slot used";
    EXPECT_EQ(result.screens[1].cgram[0].character, 0U);
    EXPECT_EQ(result.screens[1].cgram[1].character, U'Ш');
    ExpectSoundPlans(result, messages);
}

TEST(ScreenPlans, WhereNoSlotIsFreeEverywhereTheNewcomerMoves) {
    // П meets all eight slots of the first screen's glyphs, four on each of its screens: it
    // keeps slot 0 where Б is not, and moves to the lowest free slot where it is.
    const std::u32string_view texts[] = {U"БГДЖЗИЙЛ", U"ПБГДЖ", U"ПЗИЙЛ"};
    const std::vector<Message> messages = Messages(texts);
    const LcdResult result =
        ConvertLcd(messages, Screens({1, 1, 1}), LcdOptions{RomName::A00, true, true});
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(result.Codes(1).begin(), result.Codes(1).end()),
              (std::vector<std::uint8_t>{0x0C, 0x08, 0x09, 0x0A, 0x0B}));
    EXPECT_EQ(std::vector<std::uint8_t>(result.Codes(2).begin(), result.Codes(2).end()),
              (std::vector<std::uint8_t>{0x08, 0x0C, 0x0D, 0x0E, 0x0F}));
    ExpectSoundPlans(result, messages);
}

TEST(ScreenPlans, EachScreenRanksItsOwnGlyphs) {
    // The first screen needs nine glyphs and loses Б, used once and last; the second has Б
    // alone and keeps it; a lost glyph warns with its screen's name.
    const std::u32string_view texts[] = {U"ЦГДЖЗИФЛ", U"ГДЖЗИФЛБ", U"Б"};
    const std::vector<Message> messages = Messages(texts);
    const LcdResult result =
        ConvertLcd(messages, Screens({2, 1}), LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.warnings.size(), 1U);
    EXPECT_EQ(DiagnosticText(result.warnings[0], "warning"),
              "f:2:12: warning: U+0411 'Б' is not in ROM a00 and all 8 custom characters of "
              "screen 's0' are taken; written as 0x3F");
    EXPECT_EQ(result.Codes(1).back(), 0x3F);
    EXPECT_EQ(result.Codes(2)[0], 0x08);
    EXPECT_EQ(result.screens[1].slotMask, 0x01);
    ExpectSoundPlans(result, messages);
}

TEST(ScreenPlans, ManyScreensOfRandomLettersStaySound) {
    // Letters that A00 shows only as glyphs, picked by a fixed generator: 400 screens of one
    // to three messages, some needing more than 8 glyphs.
    const std::u32string letters = U"БГДЖЗИЙЛПУФЦЧШЩЪЫЭЮЯбвгджзийклмнптфцчшщъыьэюя";
    std::uint32_t seed = 20261221;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525U + 1013904223U;
        return (seed >> 16) % range;
    };
    std::vector<std::u32string> texts;
    std::vector<std::size_t> sizes;
    for (int s = 0; s < 400; ++s) {
        const std::size_t count = 1 + next(3);
        sizes.push_back(count);
        for (std::size_t m = 0; m < count; ++m) {
            std::u32string text;
            for (std::uint32_t i = 0, n = 1 + next(6); i < n; ++i) {
                text += letters[next(static_cast<std::uint32_t>(letters.size()))];
            }
            texts.push_back(std::move(text));
        }
    }
    std::vector<std::u32string_view> views(texts.begin(), texts.end());
    const std::vector<Message> messages = Messages(views);
    std::vector<Screen> screens;
    std::size_t first = 0;
    for (const std::size_t size : sizes) {
        screens.push_back(Screen{"s" + std::to_string(screens.size()), {}, first, size});
        first += size;
    }
    const LcdResult result = ConvertLcd(messages, screens, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.screens.size(), screens.size());
    ExpectSoundPlans(result, messages);
    // A screen of at most 8 glyphs shows every letter as its own custom character; a larger
    // one writes some other way (a capital twin, the custom character of the letter without
    // its marks, or "?"), each with a warning.
    std::size_t others = 0;
    for (const ScreenPlan& plan : result.screens) {
        std::u32string distinct;
        std::size_t outside = 0;
        for (std::size_t m = plan.firstMessage; m < plan.firstMessage + plan.messageCount; ++m) {
            const std::u32string& text = messages[m].text;
            for (const char32_t c : text) {
                if (distinct.find(c) == std::u32string::npos) {
                    distinct += c;
                }
            }
            const auto codes = result.Codes(m);
            for (std::size_t i = 0; i < codes.size(); ++i) {
                const bool own =
                    codes[i] < 0x10 && plan.cgram[codes[i] - kCgramMirror].character == text[i];
                outside += own ? 0 : 1;
            }
        }
        if (distinct.size() <= kCgramSlots) {
            EXPECT_EQ(outside, 0U) << plan.name;
        } else {
            EXPECT_GT(outside, 0U) << plan.name;
        }
        others += outside;
    }
    EXPECT_EQ(result.warnings.size(), others);
    EXPECT_GT(others, 0U) << "the generator made no screen of more than 8 glyphs";
}

namespace {

// A file's screens on A00 and, written by hand from the rules, every message's codes and each
// screen's custom characters by slot, '-' where a slot below its last is free.
struct PlanCase {
    const char* name;
    std::string file;
    std::vector<std::vector<std::uint8_t>> codes;
    std::vector<std::u32string> slots;
};

void PrintTo(const PlanCase& row, std::ostream* out) {
    *out << row.name;
}

std::u32string SlotCharacters(const ScreenPlan& plan) {
    std::u32string characters;
    for (const CustomCharacter& slot : plan.cgram) {
        characters += slot.character == 0 ? U'-' : slot.character;
    }
    return characters;
}

class ScreenPlanTable : public testing::TestWithParam<PlanCase> {};

} // namespace

TEST_P(ScreenPlanTable, GivesEachScreenItsSlotsAndEachCellItsSlot) {
    const PlanCase& c = GetParam();
    const MessagesFileResult file = ReadMessagesFile(c.file, "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error) << file.error->text;
    const LcdResult result =
        ConvertLcd(file.messages, file.screens, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.MessageCount(), c.codes.size());
    for (std::size_t m = 0; m < c.codes.size(); ++m) {
        const auto codes = result.Codes(m);
        EXPECT_EQ(std::vector<std::uint8_t>(codes.begin(), codes.end()), c.codes[m])
            << "message " << m;
    }
    ASSERT_EQ(result.screens.size(), c.slots.size());
    for (std::size_t s = 0; s < c.slots.size(); ++s) {
        EXPECT_EQ(SlotCharacters(result.screens[s]), c.slots[s]) << result.screens[s].name;
    }
    const std::vector<Message> messages = file.messages.ToVector();
    ExpectSoundPlans(result, messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPlanTable,
    testing::Values(
        // у is the Latin y; the others take slots in the order of their first use.
        PlanCase{"OneScreenInTheOrderOfFirstUse",
                 "m0 = ЖукЖ\nm1 = ёЖ\n",
                 {{0x08, 0x79, 0x09, 0x08}, {0x0A, 0x08}},
                 {U"Жкё"}},
        // Ш meets Ж only in c, after Ж took slot 0 for a and c: it takes 1 in b too, which
        // leaves slot 0 of b free.
        PlanCase{"ASlotFreeWhereTheScreenLacksItsGlyph",
                 "[a]\nm0 = Ж\n[b]\nm1 = Ш\n[c]\nm2 = ШЖ\n",
                 {{0x08}, {0x09}, {0x09, 0x08}},
                 {U"Ж", U"-Ш", U"ЖШ"}},
        // Ш keeps the slot it has in a, though it comes first in b.
        PlanCase{"AGlyphOfTwoScreensKeepsItsSlot",
                 "[a]\nm0 = ЖШ\n[b]\nm1 = ШЩ\n",
                 {{0x08, 0x09}, {0x09, 0x08}},
                 {U"ЖШ", U"ЩШ"}},
        // In b, c and d, П meets all eight slots of a's glyphs: slot 0 in two of its screens
        // (Б in b and d), every other slot in one, so it takes slot 1. In b, Г had slot 1
        // first, and П moves to the lowest slot free there, 4.
        PlanCase{"WhereAllAreHeldTheLeastHeldSlot",
                 "[a]\nm0 = БГДЖЗИЙЛ\n[b]\nm1 = ПБГДЖ\n[c]\nm2 = ПЗИЙЛ\n[d]\nm3 = ПБ\n",
                 {{0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
                  {0x0C, 0x08, 0x09, 0x0A, 0x0B},
                  {0x09, 0x0C, 0x0D, 0x0E, 0x0F},
                  {0x09, 0x08}},
                 {U"БГДЖЗИЙЛ", U"БГДЖП", U"-П--ЗИЙЛ", U"БП"}},
        // Screens without custom characters, empty ones among them, before, between and after
        // those with some have none; Ж and Ш never meet and both take slot 0.
        PlanCase{"ScreensWithoutGlyphsAmongThoseWithSome",
                 "[a]\nm0 = x\n[b]\nm1 = Ж\n[c]\n[d]\nm2 = y\n[e]\nm3 = Ш\n[f]\nm4 = z\n",
                 {{0x78}, {0x08}, {0x79}, {0x08}, {0x7A}},
                 {U"", U"Ж", U"", U"", U"Ш", U""}},
        // Nine glyphs: к, the most used, has a last resort (К, 0x4B) and gives way; the other
        // eight take slots in the order of first use.
        PlanCase{"TheGlyphWithALastResortGivesWay",
                 "m0 = кккБГДЖЗИФЛ\n",
                 {{0x4B, 0x4B, 0x4B, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
                 {U"БГДЖЗИФЛ"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ScreenPlans, ALostGlyphWarnsInTheOrderOfTheText) {
    // Nine glyphs, each used twice: Б, first used last, loses its slot and warns at both of
    // its uses, among the warnings of the walk; at the Б where m1 goes past the line of 10,
    // before the line's warning.
    const std::string file = "[s0]\n"
                             "m0 = 中ЦЦГДЖЗИФЛ\n"
                             "m1 = 中 ГДЖЗИФЛ Б\tx\n"
                             "m2 = Бx\tx\n";
    const std::string taken = " and all 8 custom characters of screen 's0' are taken";
    const std::vector<std::string> expected{
        "f:2:6: warning: U+4E2D '中' is not in ROM a00; written as 0x3F",
        "f:3:6: warning: U+4E2D '中' is not in ROM a00; written as 0x3F",
        "f:3:16: warning: U+0411 'Б' is not in ROM a00" + taken + "; written as 0x3F",
        "f:3:16: warning: message 'm1' is 13 characters; the line holds 10",
        "f:3:17: warning: U+0009 is not in ROM a00; written as 0x3F",
        "f:4:6: warning: U+0411 'Б' is not in ROM a00" + taken + "; written as 0x3F",
        "f:4:8: warning: U+0009 is not in ROM a00; written as 0x3F",
    };
    const std::vector<std::vector<std::uint8_t>> codes{
        {0x3F, 0x08, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
        {0x3F, 0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x20, 0x3F, 0x3F, 0x78},
        {0x3F, 0x78, 0x3F, 0x78},
    };
    LcdOptions options{RomName::A00, true, true};
    options.width = 10;
    // From the file's UTF-8 bytes, and from the same texts decoded.
    const MessagesFileResult read = ReadMessagesFile(file, "f", InputEncoding::Utf8);
    ASSERT_FALSE(read.error);
    const std::vector<Message> decoded = read.messages.ToVector();
    for (const LcdResult& result : {ConvertLcd(read.messages, read.screens, options),
                                    ConvertLcd(MessageList(decoded), read.screens, options)}) {
        std::vector<std::string> texts;
        for (const Diagnostic& warning : result.warnings) {
            texts.push_back(DiagnosticText(warning, "warning"));
        }
        EXPECT_EQ(texts, expected);
        ASSERT_EQ(result.MessageCount(), codes.size());
        for (std::size_t m = 0; m < codes.size(); ++m) {
            const auto got = result.Codes(m);
            EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), codes[m]) << m;
        }
    }
}

namespace {

// A file's screens, and by hand every message's codes and every warning, for a letter whose
// last resort is the custom character of its letter without marks (й as и's).
struct BaseGlyphCase {
    const char* name;
    RomName rom;
    bool fallbacks;
    std::string file;
    std::vector<std::vector<std::uint8_t>> codes;
    std::vector<std::string> warnings;
};

void PrintTo(const BaseGlyphCase& row, std::ostream* out) {
    *out << row.name;
}

class BaseGlyphTable : public testing::TestWithParam<BaseGlyphCase> {};

const std::string kTaken = " and all 8 custom characters are taken; written as ";

} // namespace

TEST_P(BaseGlyphTable, WritesTheBaseLettersCustomCharacterWithAWarning) {
    const BaseGlyphCase& c = GetParam();
    const MessagesFileResult file = ReadMessagesFile(c.file, "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error) << file.error->text;
    LcdOptions options{c.rom, true, true};
    options.fallbacks = c.fallbacks;
    const LcdResult result = ConvertLcd(file.messages, file.screens, options);
    ASSERT_EQ(result.MessageCount(), c.codes.size());
    for (std::size_t m = 0; m < c.codes.size(); ++m) {
        const auto codes = result.Codes(m);
        EXPECT_EQ(std::vector<std::uint8_t>(codes.begin(), codes.end()), c.codes[m])
            << "message " << m;
    }
    std::vector<std::string> texts;
    for (const Diagnostic& warning : result.warnings) {
        texts.push_back(DiagnosticText(warning, "warning"));
    }
    EXPECT_EQ(texts, c.warnings);
    const std::vector<Message> messages = file.messages.ToVector();
    ExpectSoundPlans(result, messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseGlyphTable,
    testing::Values(
        // Nine glyphs for 8 slots on A00, none with a letter of the ROM: й, whose и the screen
        // keeps, is written with и's slot.
        BaseGlyphCase{"ShortIAsI",
                      RomName::A00,
                      true,
                      "m0 = бгджзилпй\n",
                      {{0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x0D}},
                      {"f:1:14: warning: U+0439 'й' is not in ROM a00" + kTaken + "'и' (0x0D)"}},
        // The warning comes in the order of the text, between the characters' own.
        BaseGlyphCase{"InTheOrderOfTheText",
                      RomName::A00,
                      true,
                      "m0 = 中бгджзилпй\tx\n",
                      {{0x3F, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x0D, 0x3F, 0x78}},
                      {"f:1:6: warning: U+4E2D '中' is not in ROM a00; written as 0x3F",
                       "f:1:15: warning: U+0439 'й' is not in ROM a00" + kTaken + "'и' (0x0D)",
                       "f:1:16: warning: U+0009 is not in ROM a00; written as 0x3F"}},
        // The most used, й still gives way: it has a last resort and the others none.
        BaseGlyphCase{"TheLetterRanksAfterGlyphsWithoutALastResort",
                      RomName::A00,
                      true,
                      "m0 = йййбгджзилп\n",
                      {{0x0D, 0x0D, 0x0D, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
                      {"f:1:6: warning: U+0439 'й' is not in ROM a00" + kTaken + "'и' (0x0D)",
                       "f:1:7: warning: U+0439 'й' is not in ROM a00" + kTaken + "'и' (0x0D)",
                       "f:1:8: warning: U+0439 'й' is not in ROM a00" + kTaken + "'и' (0x0D)"}},
        // Without last resorts й is ranked as any glyph, keeps its slot as the most used, and
        // п, the last of the ties, has only "?".
        BaseGlyphCase{"NoFallbacksNoBaseLetter",
                      RomName::A00,
                      false,
                      "m0 = йййбгджзилп\n",
                      {{0x08, 0x08, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x3F}},
                      {"f:1:16: warning: U+043F 'п' is not in ROM a00" + kTaken + "0x3F"}},
        // Without its base letter in the screen й has no last resort and keeps its slot; ф,
        // the last of the ties, loses its own.
        BaseGlyphCase{"WithoutItsBaseLetterTheLetterKeepsItsSlot",
                      RomName::A00,
                      true,
                      "m0 = йййбгджзлпф\n",
                      {{0x08, 0x08, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x3F}},
                      {"f:1:16: warning: U+0444 'ф' is not in ROM a00" + kTaken + "0x3F"}},
        // Й's И is not in the screen, but И's other case is.
        BaseGlyphCase{"CapitalAsTheSmallBaseLetter",
                      RomName::A00,
                      true,
                      "m0 = бгджзлпиЙ\n",
                      {{0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x0F}},
                      {"f:1:14: warning: U+0419 'Й' is not in ROM a00" + kTaken + "'и' (0x0F)"}},
        // и, used once, loses its slot to eight glyphs used twice: й has no way left but "?".
        BaseGlyphCase{"TheBaseLetterLosesItsSlotToo",
                      RomName::A00,
                      true,
                      "m0 = ббггдджжззллппффий\n",
                      {{0x08, 0x08, 0x09, 0x09, 0x0A, 0x0A, 0x0B, 0x0B, 0x0C, 0x0C, 0x0D, 0x0D,
                        0x0E, 0x0E, 0x0F, 0x0F, 0x3F, 0x3F}},
                      {"f:1:22: warning: U+0438 'и' is not in ROM a00" + kTaken + "0x3F",
                       "f:1:23: warning: U+0439 'й' is not in ROM a00" + kTaken + "0x3F"}},
        // ё's е is a Latin twin: the ROM's e, as before.
        BaseGlyphCase{"ABaseLetterTheRomShows",
                      RomName::A00,
                      true,
                      "m0 = бгджзилпё\n",
                      {{0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x65}},
                      {"f:1:14: warning: U+0451 'ё' is not in ROM a00" + kTaken + "'е' (0x65)"}},
        // A02 shows Й, the other case, which comes before the letter without its marks; и,
        // used more, keeps the last slot.
        BaseGlyphCase{"TheOtherCaseOfTheRomFirst",
                      RomName::A02,
                      true,
                      "m0 = °€₽℃√≠█иий\n",
                      {{0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x0F, 0x85}},
                      {"f:1:15: warning: U+0439 'й' is not in ROM a02" + kTaken + "'Й' (0x85)"}},
        // Each screen by its own glyphs: a keeps и, and й takes its slot; b loses и, and й
        // with it. In b, ф takes slot 5, which и holds in a.
        BaseGlyphCase{
            "KeptInOneScreenLostInAnother",
            RomName::A00,
            true,
            "[a]\nm0 = бгджзилпй\n[b]\nm1 = ббггдджжззллппффий\n",
            {{0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x0D},
             {0x08, 0x08, 0x09, 0x09, 0x0A, 0x0A, 0x0B, 0x0B, 0x0C, 0x0C, 0x0E, 0x0E, 0x0F, 0x0F,
              0x0D, 0x0D, 0x3F, 0x3F}},
            {"f:2:14: warning: U+0439 'й' is not in ROM a00 and all 8 custom characters of "
             "screen 'a' are taken; written as 'и' (0x0D)",
             "f:4:22: warning: U+0438 'и' is not in ROM a00 and all 8 custom characters of "
             "screen 'b' are taken; written as 0x3F",
             "f:4:23: warning: U+0439 'й' is not in ROM a00 and all 8 custom characters of "
             "screen 'b' are taken; written as 0x3F"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ScreenPlans, MessagesInNoScreenHaveNoBaseLettersCustomCharacter) {
    // The screen of the second message keeps и and й; the messages around it keep no glyph,
    // and a й there is "?" as before, never the screen's и.
    const std::u32string_view texts[] = {U"ий", U"ий", U"й"};
    const std::vector<Message> messages = Messages(texts);
    const std::vector<Screen> screens{Screen{"s", {}, 1, 1}};
    const LcdResult result =
        ConvertLcd(MessageList(messages), screens, LcdOptions{RomName::A00, true, true});
    EXPECT_EQ(std::vector<std::uint8_t>(result.Codes(0).begin(), result.Codes(0).end()),
              (std::vector<std::uint8_t>{0x3F, 0x3F}));
    EXPECT_EQ(std::vector<std::uint8_t>(result.Codes(1).begin(), result.Codes(1).end()),
              (std::vector<std::uint8_t>{0x08, 0x09}));
    EXPECT_EQ(std::vector<std::uint8_t>(result.Codes(2).begin(), result.Codes(2).end()),
              std::vector<std::uint8_t>{0x3F});
    std::vector<std::string> warnings;
    for (const Diagnostic& warning : result.warnings) {
        warnings.push_back(DiagnosticText(warning, "warning"));
    }
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "f:1:5: warning: U+0438 'и' is not in ROM a00; written as 0x3F",
                            "f:1:6: warning: U+0439 'й' is not in ROM a00; written as 0x3F",
                            "f:3:5: warning: U+0439 'й' is not in ROM a00; written as 0x3F",
                        }));
}
