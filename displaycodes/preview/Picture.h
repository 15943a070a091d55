#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace displaycodes {

// A picture made of a few kinds of filled shapes, in pixels from the top left, which is written
// as SVG or drawn into pixels for a PNG: the same shapes either way.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Point {
    double x = 0;
    double y = 0;
};

struct FilledRectangle {
    double x, y, width, height;
    Colour colour;
};

struct FilledEllipse {
    double centreX, centreY, radiusX, radiusY;
    Colour colour;
};

// Filled by the even-odd rule.
struct FilledPolygon {
    std::vector<Point> points;
    Colour colour;
};

// A frame of `line` pixels just inside the box.
struct Frame {
    double x, y, width, height, line;
    Colour colour;
};

// A line of text whose capitals are `height` pixels tall, from its top left. SVG sets it in a
// monospace font; the pixels take the 5x7 letters of ROM A00.
struct Label {
    double x, y, height;
    std::string text; // UTF-8
    Colour colour;
};

using Shape = std::variant<FilledRectangle, FilledEllipse, FilledPolygon, Frame, Label>;

struct Picture {
    double width = 0;
    double height = 0;
    Colour background;
    std::string title; // the SVG's <title>: what it draws; the command puts its name before it
    std::vector<Shape> shapes;
};

// The most one preview file holds, refused before anything is drawn: a PNG's pixels (3 bytes
// each in memory while it is drawn), an SVG's elements (some 70 bytes each) and a text's bytes.
inline constexpr double kLargestPngPixels = 1 << 25;
inline constexpr std::size_t kLargestSvgShapes = std::size_t{1} << 20;
inline constexpr std::size_t kLargestTextBytes = std::size_t{1} << 26;

// A picture's size and the count of its shapes, the background among them, worked out before
// it is drawn.
struct PictureLayout {
    double width = 0;
    double height = 0;
    std::size_t shapes = 0;
};

// How wide a Label is drawn: 6/7 of its height a character.
[[nodiscard]] double LabelWidth(const Label& label);

// A whole SVG document.
[[nodiscard]] std::string SvgText(const Picture& picture);
// The same in pieces, for a picture whose shapes are made a few at a time: its start (the
// size, the title and the background), each shape, then its end.
void AppendSvgStart(std::string& out, double width, double height, Colour background,
                    std::string_view title);
void AppendSvgShape(std::string& out, const Shape& shape);
void AppendSvgEnd(std::string& out);

// The picture drawn into 8-bit RGB pixels, row by row, each pixel as much of a shape's colour as
// the shape covers of it.
struct RgbImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> pixels;
};
[[nodiscard]] RgbImage DrawPicture(const Picture& picture);
// The same a shape at a time: an image of the picture's size in its background, then each
// shape drawn into it.
[[nodiscard]] RgbImage BlankImage(double width, double height, Colour background);
void DrawShape(RgbImage& image, const Shape& shape);

// A PNG file of the image (Png.cpp, through stb_image_write).
[[nodiscard]] std::string PngBytes(const RgbImage& image);

} // namespace displaycodes
