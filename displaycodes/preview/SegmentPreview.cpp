/*
 * Turns the bytes sent to seven-segment digits back into the segments they light, and shows those
 * as rows of characters or as a picture. PreviewSegments comes first and gives one lit byte per
 * digit in order of position; the text and picture functions work from these lines and need
 * neither the wiring nor the sending order. Both outputs have a counterpart that works out the
 * size from names and digit counts alone, before anything is built. Those sums repeat the
 * arithmetic of the output code, so the two must change together.
 */
#include "preview/SegmentPreview.h"

#include <algorithm>
#include <array>

namespace displaycodes {

namespace {

// Bit numbers in a lit byte. LitSegments also uses the same number as the index into the wiring's
// masks, so both must keep one order.
constexpr std::size_t kA = 0;
constexpr std::size_t kB = 1;
constexpr std::size_t kC = 2;
constexpr std::size_t kD = 3;
constexpr std::size_t kE = 4;
constexpr std::size_t kF = 5;
constexpr std::size_t kG = 6;
constexpr std::size_t kDp = 7;

// A digit in pixels, upright before it leans: its box, the width of a segment, the space
// between segments' tips, and how far the top leans right per pixel of height (about 7°).
constexpr double kDigitWidth = 64;
constexpr double kDigitHeight = 120;
constexpr double kStroke = 13;
constexpr double kTipGap = 1.5;
constexpr double kLean = 0.12;
constexpr double kDotRadius = 7.5;
// 64 + 120 * 0.12 + 4 * 7.5 = 108.4 pixels from one digit to the next: the box, the overhang of
// the leaning top, and two dot diameters for the dot and the space around it.
constexpr double kDigitPitch = kDigitWidth + kDigitHeight * kLean + 4 * kDotRadius;

constexpr double kMargin = 24;
constexpr double kPanelPadding = 28;
constexpr double kNameHeight = 21;
constexpr double kNameGap = 12;
constexpr double kLineGap = 28;

[[nodiscard]] bool Lit(std::uint8_t lit, std::size_t segment) {
    return ((lit >> segment) & 1U) != 0;
}

// A point of the upright digit, leant, from the digit's top left at (x, y).
[[nodiscard]] Point Leant(double x, double y, double px, double py) {
    // The bottom edge stays in place and the top moves furthest: py = 0 shifts right by 14.4
    // pixels, py = 120 by none.
    return Point{x + px + (kDigitHeight - py) * kLean, y + py};
}

// A segment as a long hexagon between two tips, along x (horizontal) or along y.
[[nodiscard]] std::vector<Point> SegmentShape(double x, double y, bool horizontal, double along0,
                                              double along1, double across) {
    // Half the stroke is also the length of each pointed end, so the tips slope at 45 degrees
    // before the lean. Segment a runs from 8 to 56 across 6.5: its tips are (8, 6.5) and (56,
    // 6.5), its top edge goes from 14.5 to 49.5 at height 0.
    const double h = kStroke / 2;
    std::vector<std::array<double, 2>> points;
    if (horizontal) {
        points = {{along0, across}, {along0 + h, across - h}, {along1 - h, across - h},
                  {along1, across}, {along1 - h, across + h}, {along0 + h, across + h}};
    } else {
        points = {{across, along0}, {across + h, along0 + h}, {across + h, along1 - h},
                  {across, along1}, {across - h, along1 - h}, {across - h, along0 + h}};
    }
    std::vector<Point> shape;
    shape.reserve(points.size());
    for (const auto& [px, py] : points) {
        shape.push_back(Leant(x, y, px, py));
    }
    return shape;
}

void DrawDigit(std::uint8_t lit, double x, double y, const Palette& palette,
               std::vector<Shape>& shapes) {
    // The segments' centre lines lie half a stroke inside the box, so their outer edges touch it
    // without crossing.
    const double h = kStroke / 2;
    const double left = h;
    const double right = kDigitWidth - h;
    const double top = h;
    const double middle = kDigitHeight / 2;
    const double bottom = kDigitHeight - h;
    struct Place {
        std::size_t segment;
        bool horizontal;
        double along0, along1, across;
    };
    const std::array<Place, 7> places{{
        {kA, true, left + kTipGap, right - kTipGap, top},
        {kB, false, top + kTipGap, middle - kTipGap, right},
        {kC, false, middle + kTipGap, bottom - kTipGap, right},
        {kD, true, left + kTipGap, right - kTipGap, bottom},
        {kE, false, middle + kTipGap, bottom - kTipGap, left},
        {kF, false, top + kTipGap, middle - kTipGap, left},
        {kG, true, left + kTipGap, right - kTipGap, middle},
    }};
    // Unlit segments are drawn too, in the faint colour, so a digit adds the same number of shapes
    // whatever it shows; kDigitShapes relies on that.
    for (const Place& place : places) {
        shapes.emplace_back(FilledPolygon{
            SegmentShape(x, y, place.horizontal, place.along0, place.along1, place.across),
            Lit(lit, place.segment) ? palette.lit : palette.unlit});
    }
    const Point dot = Leant(x, y, kDigitWidth + 2 * kDotRadius, kDigitHeight - kDotRadius);
    shapes.emplace_back(FilledEllipse{dot.x, dot.y, kDotRadius, kDotRadius,
                                      Lit(lit, kDp) ? palette.lit : palette.unlit});
}

// A line's panel: as wide as its digits, one digit's width where it has none.
[[nodiscard]] double PanelWidth(std::size_t digits) {
    return 2 * kPanelPadding + static_cast<double>(std::max<std::size_t>(digits, 1)) * kDigitPitch;
}
constexpr double kPanelHeight = 2 * kPanelPadding + kDigitHeight;
// A digit's shapes: seven segments and the dot.
constexpr std::size_t kDigitShapes = 8;

} // namespace

std::uint8_t LitSegments(std::uint8_t portByte, const SegmentWiring& wiring) {
    // The complement is computed as an int with its high bits set; the cast cuts it back to the
    // port's eight bits.
    const auto on = static_cast<std::uint8_t>(wiring.anode ? ~portByte : portByte);
    unsigned lit = 0;
    for (std::size_t segment = 0; segment < kSegmentCount; ++segment) {
        const std::uint8_t mask = wiring.masks[segment];
        // An empty mask would pass the comparison, as 0 == 0, and so needs its own test to stay
        // dark.
        if (mask != 0 && (on & mask) == mask) {
            lit |= 1U << segment;
        }
    }
    return static_cast<std::uint8_t>(lit);
}

// Messages are matched to results by index, so `messages` needs an entry for each one in `result`.
// An order is applied to every message alike and must name each position of a message once, all
// below its length.
std::vector<DigitLine> PreviewSegments(const SegmentResult& result,
                                       std::span<const Message> messages,
                                       const SegmentWiring& wiring,
                                       const std::optional<PositionOrder>& order) {
    std::vector<DigitLine> lines;
    lines.reserve(result.MessageCount());
    for (std::size_t m = 0; m < result.MessageCount(); ++m) {
        const std::span<const std::uint8_t> sent = result.Codes(m);
        DigitLine& line = lines.emplace_back();
        line.name = messages[m].name;
        line.lit.resize(sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            // The i-th byte sent is that of position order[i].
            const std::size_t position = order ? (*order)[i] : i;
            // With an order of {2, 0, 1} the first byte sent lands in the third digit; hence the
            // line gets its full size before the loop.
            line.lit[position] = LitSegments(sent[i], wiring);
        }
    }
    return lines;
}

std::string SegmentPreviewText(std::span<const DigitLine> lines) {
    std::string out;
    for (const DigitLine& line : lines) {
        std::array<std::string, 3> rows;
        for (std::size_t i = 0; i < line.lit.size(); ++i) {
            const std::uint8_t lit = line.lit[i];
            if (i != 0) {
                for (std::string& row : rows) {
                    row += ' ';
                }
            }
            // A lit byte of 0x06 (b and c) gives a blank first row and "  | " in the other two.
            // Spaces at the end of a row are kept, as SegmentTextSize counts them.
            rows[0] += {' ', Lit(lit, kA) ? '_' : ' ', ' ', ' '};
            rows[1] +=
                {Lit(lit, kF) ? '|' : ' ', Lit(lit, kG) ? '_' : ' ', Lit(lit, kB) ? '|' : ' ', ' '};
            rows[2] += {Lit(lit, kE) ? '|' : ' ', Lit(lit, kD) ? '_' : ' ',
                        Lit(lit, kC) ? '|' : ' ', Lit(lit, kDp) ? '.' : ' '};
        }
        for (const std::string& row : rows) {
            out += row + '\n';
        }
        out += '\n';
    }
    return out;
}

std::size_t SegmentTextSize(std::span<const DigitLineSize> lines) {
    std::size_t bytes = 0;
    for (const DigitLineSize& line : lines) {
        // Three rows of 4 columns a digit and a space between digits, and a blank line.
        const std::size_t row = line.digits == 0 ? 0 : 5 * line.digits - 1;
        // Two digits make rows of 9 characters: 3 * (9 + 1) + 1 = 31 bytes. A line without digits
        // still writes its four newlines.
        bytes += 3 * (row + 1) + 1;
    }
    return bytes;
}

PictureLayout LayOutSegmentPicture(std::span<const DigitLineSize> lines) {
    PictureLayout layout;
    // Starts at one for the background.
    layout.shapes = 1;
    double y = kMargin;
    for (const DigitLineSize& line : lines) {
        const Label name{kMargin, y, kNameHeight, std::string(line.name), {}};
        layout.width = std::max({layout.width, LabelWidth(name), PanelWidth(line.digits)});
        // The name and the panel, then the digits' own shapes.
        layout.shapes += 2 + kDigitShapes * line.digits;
        // The same advance in y as SegmentPreviewPicture makes in two steps, 237 pixels a line.
        y += kNameHeight + kNameGap + kPanelHeight + kLineGap;
    }
    layout.width += 2 * kMargin;
    layout.height = y - kLineGap + kMargin;
    return layout;
}

namespace {

// The sizes hold views of the names, so they must not outlive `lines`.
std::vector<DigitLineSize> Sizes(std::span<const DigitLine> lines) {
    std::vector<DigitLineSize> sizes;
    sizes.reserve(lines.size());
    for (const DigitLine& line : lines) {
        sizes.push_back({line.name, line.lit.size()});
    }
    return sizes;
}

} // namespace

std::size_t SegmentTextSize(std::span<const DigitLine> lines) {
    // The vector converts to a span of sizes, which selects the other overload.
    return SegmentTextSize(Sizes(lines));
}

PictureLayout LayOutSegmentPicture(std::span<const DigitLine> lines) {
    return LayOutSegmentPicture(Sizes(lines));
}

Picture SegmentPreviewPicture(std::span<const DigitLine> lines, const PictureStyle& style) {
    const Palette palette = PaletteOf(style.colors);
    Picture picture;
    picture.background = palette.page;
    picture.title = "seven-segment digits";
    double width = 0;
    double y = kMargin;
    for (const DigitLine& line : lines) {
        Label name{kMargin, y, kNameHeight, line.name, palette.ink};
        // The width is taken before the name is moved into the shapes.
        width = std::max(width, LabelWidth(name));
        picture.shapes.emplace_back(std::move(name));
        y += kNameHeight + kNameGap;
        const double panelWidth = PanelWidth(line.lit.size());
        const double panelHeight = kPanelHeight;
        // The panel goes in ahead of its digits, since later shapes cover earlier ones.
        picture.shapes.emplace_back(
            FilledRectangle{kMargin, y, panelWidth, panelHeight, palette.panel});
        for (std::size_t i = 0; i < line.lit.size(); ++i) {
            DrawDigit(line.lit[i], kMargin + kPanelPadding + static_cast<double>(i) * kDigitPitch,
                      y + kPanelPadding, palette, picture.shapes);
        }
        width = std::max(width, panelWidth);
        y += panelHeight + kLineGap;
    }
    picture.width = width + 2 * kMargin;
    // The last line's gap gives way to the bottom margin: one line is 261 - 28 + 24 = 257 pixels
    // high.
    picture.height = y - kLineGap + kMargin;
    return picture;
}

} // namespace displaycodes
