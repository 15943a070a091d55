// A text through the whole seven-segment path: its positions, the wiring's bytes, the header.
#include "segments/SegmentText.h"
#include "SegmentRules.h"
#include "output/SegmentOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace displaycodes;
using namespace segmentrules;

TEST(SegmentPortBytes, TextThroughAnodeWiring) {
    const TextPositions positions = SplitPositions(U"12.5");
    const std::vector<std::uint8_t> bytes =
        PortBytes(positions.lit, SegmentWiring{kExampleMasks, true});
    // 1 = b c, 2. = a b d e g dp, 5 = a c d f g on the example's bits, complemented.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xBE, 0x44, 0x91}));
}

TEST(SegmentsHeader, RecordsTheWiringAndPlacesEveryTable) {
    SegmentResult result;
    result.bytes = {0x06, 0xDB, 0x6D, 0x40};
    result.ends = {3, 4};
    std::vector<Message> messages{Message{"volts", U"12.5", SourcePlace{"f", 1, 9}, 1},
                                  Message{"minus", U"-", SourcePlace{"f", 2, 9}, 1}};
    SegmentWiring wiring = kDefaultWiring;
    wiring.masks[6] = 0x40 | 0x80;
    wiring.anode = true;
    const HeaderInfo info{"SEGMENTS_H", "seg_", "displaycodes segments --anode",
                          "segments.h", {},     "displaycodes segments"};
    const std::string comment = " * Written by `displaycodes segments --anode`; do not edit.\n"
                                " * Wiring (segment=port bit): a=0 b=1 c=2 d=3 e=4 f=5 g=6+7 "
                                "dp=7.\n"
                                " * Common anode: a 0 bit lights its segment.\n"
                                " */\n";
    const std::string header =
        FormatSegments(result, messages, SegmentFormat::Header, info, wiring);
    EXPECT_EQ(header.rfind("/* Texts for seven-segment digits, one byte a position in the order "
                           "sent.\n" +
                               comment + "#ifndef DISPLAYCODES_SEGMENTS_H_",
                           0),
              0U)
        << header;
    EXPECT_NE(header.find("#define DISPLAYCODES_PLACE\n#endif\n"
                          "\n"
                          "/* 12.5 */\n"
                          "static DISPLAYCODES_CONST uint8_t seg_volts[] DISPLAYCODES_PLACE = "
                          "{0x06, 0xDB, 0x6D};\n"
                          "\n"
                          "/* - */\n"
                          "static DISPLAYCODES_CONST uint8_t seg_minus[] DISPLAYCODES_PLACE = "
                          "{0x40};\n"
                          "\n"
                          "#endif /* DISPLAYCODES_SEGMENTS_H_"),
              std::string::npos)
        << header;

    const std::string declared =
        FormatSegments(result, messages, SegmentFormat::ExternHeader, info, wiring);
    EXPECT_NE(declared.find("extern \"C\" {\n#endif\n"
                            "\n"
                            "/* 12.5 */\n"
                            "extern DISPLAYCODES_CONST uint8_t seg_volts[3] DISPLAYCODES_PLACE;\n"
                            "\n"
                            "/* - */\n"
                            "extern DISPLAYCODES_CONST uint8_t seg_minus[1] DISPLAYCODES_PLACE;\n"
                            "\n"
                            "#ifdef __cplusplus\n}\n#endif\n"),
              std::string::npos)
        << declared;
    EXPECT_EQ(FormatSegments(result, messages, SegmentFormat::Source, info, wiring),
              "/* Texts for seven-segment digits, one byte a position in the order sent:\n"
              " * the one definition of each table that its header declares (displaycodes "
              "segments\n"
              " * --format=extern-header).\n" +
                  comment +
                  "#include \"segments.h\"\n"
                  "\n"
                  "/* 12.5 */\n"
                  "DISPLAYCODES_CONST uint8_t seg_volts[3] DISPLAYCODES_PLACE = {0x06, 0xDB, "
                  "0x6D};\n"
                  "\n"
                  "/* - */\n"
                  "DISPLAYCODES_CONST uint8_t seg_minus[1] DISPLAYCODES_PLACE = {0x40};\n");
}
