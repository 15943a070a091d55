#include "lcd/Fallbacks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace displaycodes {
namespace {

std::string CodePoint(std::optional<char32_t> character) {
    if (!character) {
        return "none";
    }
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(*character));
    return text.data();
}

constexpr std::optional<char32_t> kNone;

// A letter, its other case and its base letter, from the Unicode tables and the list of letters
// the decomposition keeps whole.
struct FallbackCase {
    const char* name;
    char32_t character;
    std::optional<char32_t> otherCase;
    std::optional<char32_t> baseLetter;
};

void PrintTo(const FallbackCase& row, std::ostream* out) {
    *out << row.name;
}

class Fallbacks : public testing::TestWithParam<FallbackCase> {};

TEST_P(Fallbacks, GiveTheOtherCaseAndTheBaseLetter) {
    const FallbackCase& row = GetParam();
    EXPECT_EQ(CodePoint(OtherCase(row.character)), CodePoint(row.otherCase));
    EXPECT_EQ(CodePoint(BaseLetter(row.character)), CodePoint(row.baseLetter));
}

INSTANTIATE_TEST_SUITE_P(
    Decomposed, Fallbacks,
    testing::Values(
        FallbackCase{"CapitalODiaeresis", U'Ö', U'ö', U'O'},
        FallbackCase{"SmallODiaeresis", U'ö', U'Ö', U'o'},
        FallbackCase{"SmallAOgonek", U'ą', U'Ą', U'a'},
        FallbackCase{"SmallEAcute", U'é', U'É', U'e'},
        FallbackCase{"CapitalCCedilla", U'Ç', U'ç', U'C'},
        FallbackCase{"SmallYDiaeresis", U'ÿ', U'Ÿ', U'y'}, // its capital is in Latin Extended-A
        FallbackCase{"CapitalSCaron", U'Š', U'š', U'S'},
        // Vietnamese: two marks, both gone
        FallbackCase{"SmallEDotBelowCircumflex", U'ệ', U'Ệ', U'e'},
        // Greek: tonos, and diaeresis with tonos, whose capital is more than one character
        FallbackCase{"GreekSmallAlphaTonos", U'ά', U'Ά', U'α'},
        FallbackCase{"GreekSmallIotaDialytikaTonos", U'ΐ', kNone, U'ι'},
        FallbackCase{"GreekCapitalIotaDialytika", U'Ϊ', U'ϊ', U'Ι'},
        // Cyrillic: the base is the Cyrillic letter, never its Latin twin
        FallbackCase{"CyrillicSmallIo", U'ё', U'Ё', U'е'},
        FallbackCase{"CyrillicCapitalShortI", U'Й', U'й', U'И'},
        FallbackCase{"CyrillicSmallYi", U'ї', U'Ї', U'і'},
        FallbackCase{"CyrillicCapitalZheBreve", U'Ӂ', U'ӂ', U'Ж'},
        // The dot above of İ: its lowercase is two characters
        FallbackCase{"CapitalIDotAbove", U'İ', kNone, U'I'}),
    [](const testing::TestParamInfo<FallbackCase>& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Listed, Fallbacks,
    testing::Values(FallbackCase{"SmallLStroke", U'ł', U'Ł', U'l'},
                    FallbackCase{"CapitalLStroke", U'Ł', U'ł', U'L'},
                    FallbackCase{"SmallDStroke", U'đ', U'Đ', U'd'},
                    FallbackCase{"CapitalDStroke", U'Đ', U'đ', U'D'},
                    FallbackCase{"SmallOStroke", U'ø', U'Ø', U'o'},
                    FallbackCase{"CapitalOStroke", U'Ø', U'ø', U'O'},
                    FallbackCase{"SmallDotlessI", U'ı', U'I', U'i'},
                    FallbackCase{"SmallDotlessJ", U'ȷ', kNone, U'j'},
                    FallbackCase{"SmallHStroke", U'ħ', U'Ħ', U'h'},
                    FallbackCase{"SmallTStroke", U'ŧ', U'Ŧ', U't'},
                    FallbackCase{"SmallLMiddleDot", U'ŀ', U'Ŀ', U'l'},
                    FallbackCase{"CapitalZStroke", U'Ƶ', U'ƶ', U'Z'},
                    // A mark the decomposition takes off a listed letter: ǿ is ø with acute
                    FallbackCase{"SmallOStrokeAcute", U'ǿ', U'Ǿ', U'o'},
                    FallbackCase{"CapitalOStrokeAcute", U'Ǿ', U'ǿ', U'O'},
                    FallbackCase{"CyrillicCapitalGheUpturn", U'Ґ', U'ґ', U'Г'},
                    FallbackCase{"CyrillicSmallGheStroke", U'ғ', U'Ғ', U'г'},
                    FallbackCase{"CyrillicCapitalKaDescender", U'Қ', U'қ', U'К'},
                    FallbackCase{"CyrillicSmallEnDescender", U'ң', U'Ң', U'н'},
                    FallbackCase{"CyrillicSmallStraightUStroke", U'ұ', U'Ұ', U'ү'}),
    [](const testing::TestParamInfo<FallbackCase>& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NoMarks, Fallbacks,
    testing::Values(FallbackCase{"LatinCapitalA", U'A', U'a', kNone},
                    FallbackCase{"LatinSmallZ", U'z', U'Z', kNone},
                    FallbackCase{"CyrillicSmallDe", U'д', U'Д', kNone},
                    FallbackCase{"CyrillicCapitalDe", U'Д', U'д', kNone},
                    FallbackCase{"CyrillicCapitalYa", U'Я', U'я', kNone},
                    FallbackCase{"GreekCapitalOmega", U'Ω', U'ω', kNone},
                    FallbackCase{"GreekFinalSigma", U'ς', U'Σ', kNone},
                    FallbackCase{"CapitalAe", U'Æ', U'æ', kNone},
                    FallbackCase{"SmallOe", U'œ', U'Œ', kNone},
                    FallbackCase{"CapitalSharpS", U'ẞ', U'ß', kNone},
                    FallbackCase{"LongS", U'ſ', U'S', kNone},
                    // The micro sign's capital is the Greek one
                    FallbackCase{"MicroSign", U'µ', U'Μ', kNone},
                    // Letters of their own, not letters with a mark
                    FallbackCase{"SmallEth", U'ð', U'Ð', kNone},
                    FallbackCase{"CapitalThorn", U'Þ', U'þ', kNone},
                    FallbackCase{"CyrillicSmallDje", U'ђ', U'Ђ', kNone},
                    FallbackCase{"CyrillicCapitalStraightU", U'Ү', U'ү', kNone}),
    [](const testing::TestParamInfo<FallbackCase>& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NoAnswer, Fallbacks,
    testing::Values(
        // Its uppercase is SS, two letters
        FallbackCase{"SharpS", U'ß', kNone, kNone},
        // Kra has no capital and no mark
        FallbackCase{"Kra", U'ĸ', kNone, kNone},
        // A titlecase digraph is neither capital nor small; its decomposition is no canonical one
        FallbackCase{"TitlecaseDz", U'ǅ', kNone, kNone}, FallbackCase{"Digit", U'7', kNone, kNone},
        FallbackCase{"Space", U' ', kNone, kNone}, FallbackCase{"Nul", U'\0', kNone, kNone},
        FallbackCase{"MultiplicationSign", U'×', kNone, kNone},
        // Not a letter, though the decomposition splits it (= and a long solidus)
        FallbackCase{"NotEqualTo", U'≠', kNone, kNone},
        FallbackCase{"CombiningAcute", U'\u0301', kNone, kNone},
        FallbackCase{"Katakana", U'ア', kNone, kNone},
        FallbackCase{"Ideograph", U'日', kNone, kNone},
        FallbackCase{"Last", U'\U0010FFFF', kNone, kNone}),
    [](const testing::TestParamInfo<FallbackCase>& row) { return std::string(row.param.name); });

// Over the whole of Unicode: each letter's other case leads back to a letter of the first case
// (ẞ alone goes to a letter without one: ß, whose capital is SS), and a base letter is bare,
// with the marks of every kind gone at once.
TEST(FallbacksEverywhere, OtherCaseReturnsAndBaseLettersAreBare) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const std::optional<char32_t> other = OtherCase(c);
        if (other) {
            ASSERT_NE(*other, c) << CodePoint(c);
            const std::optional<char32_t> back = OtherCase(*other);
            if (!back) {
                EXPECT_EQ(CodePoint(other), CodePoint(U'ß')) << CodePoint(c);
                continue;
            }
            EXPECT_EQ(CodePoint(OtherCase(*back)), CodePoint(other)) << CodePoint(c);
        }
        const std::optional<char32_t> base = BaseLetter(c);
        if (base) {
            ASSERT_NE(*base, c) << CodePoint(c);
            EXPECT_EQ(CodePoint(BaseLetter(*base)), "none") << CodePoint(c);
        }
        // Taking off the marks keeps the case: Ö gives O, whose small letter is the base of ö.
        if (other && base && BaseLetter(*other) && OtherCase(*base)) {
            EXPECT_EQ(CodePoint(OtherCase(*base)), CodePoint(BaseLetter(*other))) << CodePoint(c);
        }
    }
}

} // namespace
} // namespace displaycodes
