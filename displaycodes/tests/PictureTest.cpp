#include "preview/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace displaycodes;

namespace {

constexpr Colour kBackground{0, 0, 0};
constexpr Colour kInk{200, 120, 40};

Colour PixelAt(const RgbImage& image, std::size_t x, std::size_t y) {
    const std::size_t at = (y * image.width + x) * 3;
    return Colour{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// The image as one character a pixel: '#' the ink, '.' the background, '?' anything else.
std::string Map(const RgbImage& image) {
    std::string map;
    for (std::size_t y = 0; y < image.height; ++y) {
        for (std::size_t x = 0; x < image.width; ++x) {
            const Colour colour = PixelAt(image, x, y);
            map += colour == kInk ? '#' : colour == kBackground ? '.' : '?';
        }
        map += '\n';
    }
    return map;
}

// Each character of `rows` as a square of `scale` by `scale` characters.
std::string Scaled(const std::vector<std::string>& rows, std::size_t scale) {
    std::string map;
    for (const std::string& row : rows) {
        std::string line;
        for (const char c : row) {
            line.append(scale, c);
        }
        for (std::size_t i = 0; i < scale; ++i) {
            map += line + '\n';
        }
    }
    return map;
}

struct ScaleCase {
    const char* name;
    double scale;
};

void PrintTo(const ScaleCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class PictureBoxes : public testing::TestWithParam<ScaleCase> {};

// Boxes on whole pixels light those pixels in full and nothing else: their first and last
// columns and rows, at the image's edges and past them.
TEST_P(PictureBoxes, LightTheirPixelsAndNoOthers) {
    const double s = GetParam().scale;
    Picture picture;
    picture.width = 10 * s;
    picture.height = 6 * s;
    picture.background = kBackground;
    picture.shapes = {
        FilledRectangle{1 * s, 1 * s, 3 * s, 2 * s, kInk},
        FilledRectangle{0, 4 * s, 2 * s, 2 * s, kInk},
        FilledRectangle{8 * s, 3 * s, 4 * s, 4 * s, kInk},   // past the right and bottom edges
        FilledRectangle{-1 * s, -1 * s, 2 * s, 2 * s, kInk}, // past the left and top edges
        Frame{5 * s, 0, 4 * s, 3 * s, 1 * s, kInk},
    };
    const RgbImage image = DrawPicture(picture);
    ASSERT_EQ(image.width, static_cast<std::size_t>(10 * s));
    ASSERT_EQ(image.height, static_cast<std::size_t>(6 * s));
    ASSERT_EQ(image.pixels.size(), image.width * image.height * 3);
    EXPECT_EQ(Map(image), Scaled({"#....####.", //
                                  ".###.#..#.", //
                                  ".###.####.", //
                                  "........##", //
                                  "##......##", //
                                  "##......##"},
                                 static_cast<std::size_t>(s)));
}

INSTANTIATE_TEST_SUITE_P(Scales, PictureBoxes,
                         testing::Values(ScaleCase{"One", 1}, ScaleCase{"Three", 3}),
                         [](const auto& row) { return std::string(row.param.name); });

// A box that covers part of a pixel gives it that share of its colour: 1.5 to 3.5 across, half
// of the first and last columns; 0.25 to 1.75 down, three quarters of each row.
TEST(PictureBoxEdges, ShadeThePixelsTheyCoverInPart) {
    Picture picture;
    picture.width = 5;
    picture.height = 3;
    picture.background = kBackground;
    picture.shapes = {FilledRectangle{1.5, 0.25, 2, 1.5, kInk}};
    const RgbImage image = DrawPicture(picture);
    ASSERT_EQ(image.width, 5U);
    ASSERT_EQ(image.height, 3U);
    const Colour part{75, 45, 15};  // 3/8 of the ink
    const Colour most{150, 90, 30}; // 3/4
    const std::vector<std::vector<Colour>> expected{
        {kBackground, part, most, part, kBackground},
        {kBackground, part, most, part, kBackground},
        {kBackground, kBackground, kBackground, kBackground, kBackground},
    };
    for (std::size_t y = 0; y < 3; ++y) {
        for (std::size_t x = 0; x < 5; ++x) {
            const Colour got = PixelAt(image, x, y);
            const Colour want = expected[y][x];
            EXPECT_EQ(got, want) << "pixel " << x << "," << y << ": " << int{got.red} << ","
                                 << int{got.green} << "," << int{got.blue};
        }
    }
}

class PictureRoundDot : public testing::TestWithParam<ScaleCase> {};

// The preview's round dot, a circle 11 pixels across at scale 1, with a pixel of margin: full
// where a pixel lies wholly inside the circle, the background where wholly outside, the same
// mirrored either way, the circle's area in all, and its leftmost, rightmost, top and bottom
// pixels lit.
TEST_P(PictureRoundDot, CoversTheCircle) {
    const double s = GetParam().scale;
    const double radius = 5.5 * s;
    const double centre = 6.5 * s;
    Picture picture;
    picture.width = 13 * s;
    picture.height = 13 * s;
    picture.background = kBackground;
    picture.shapes = {FilledEllipse{centre, centre, radius, radius, kInk}};
    const RgbImage image = DrawPicture(picture);
    const std::size_t size = image.width;
    ASSERT_EQ(size, static_cast<std::size_t>(13 * s));
    ASSERT_EQ(image.height, size);

    const auto inside = [&](double x, double y) {
        return std::hypot(x - centre, y - centre) <= radius;
    };
    double ink = 0;
    for (std::size_t y = 0; y < size; ++y) {
        for (std::size_t x = 0; x < size; ++x) {
            const auto px = static_cast<double>(x);
            const auto py = static_cast<double>(y);
            const Colour got = PixelAt(image, x, y);
            const std::string where = "pixel " + std::to_string(x) + "," + std::to_string(y);
            if (inside(px, py) && inside(px + 1, py) && inside(px, py + 1) &&
                inside(px + 1, py + 1)) {
                EXPECT_EQ(got, kInk) << where << " is inside the circle";
            }
            // The point of the pixel nearest the centre.
            const double nearX = std::clamp(centre, px, px + 1);
            const double nearY = std::clamp(centre, py, py + 1);
            if (!inside(nearX, nearY)) {
                EXPECT_EQ(got, kBackground) << where << " is outside the circle";
            }
            EXPECT_EQ(got, PixelAt(image, size - 1 - x, y)) << where << " mirrored across";
            EXPECT_EQ(got, PixelAt(image, x, size - 1 - y)) << where << " mirrored down";
            ink += got.red / 200.0;
        }
    }
    const double area = std::numbers::pi * radius * radius;
    EXPECT_NEAR(ink, area, area * 0.01);

    const std::size_t first = static_cast<std::size_t>(s);
    const std::size_t last = static_cast<std::size_t>(12 * s) - 1;
    const std::size_t middle = size / 2;
    for (const auto& [x, y] : {std::pair{first, middle}, std::pair{last, middle},
                               std::pair{middle, first}, std::pair{middle, last}}) {
        EXPECT_GE(PixelAt(image, x, y).red, 100) << "pixel " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PictureRoundDot,
                         testing::Values(ScaleCase{"One", 1}, ScaleCase{"Three", 3}),
                         [](const auto& row) { return std::string(row.param.name); });
