/*
 * Draws shapes in two ways: as SVG elements appended to a string, and as pixels blended into an
 * RGB image. A shape is a variant that is visited by SvgWriter or by Canvas, each with a call
 * operator for every shape type, so a new type needs one in both. An SVG is made by
 * AppendSvgStart, then its shapes, then AppendSvgEnd; an image by BlankImage and then DrawShape
 * for each shape. In both, a later shape covers an earlier one. Both give a label the same width,
 * so a layout measured with LabelWidth holds for either output.
 */
#include "preview/Picture.h"

#include "preview/CellGlyph.h"
#include "text/Unicode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace displaycodes {

namespace {

// A Label's letters: 5x7 on a pitch of 6 dots, capitals in rows 0..6.
constexpr double kLabelRows = 7;
constexpr double kLabelPitch = 6;
// The share of a monospace font's size that its capitals take (DejaVu Sans Mono's 0.73).
constexpr double kCapitalHeight = 0.73;

// Samples a side in a pixel, for the edges of ellipses and polygons.
constexpr int kSamples = 4;

// Writes at most two decimals and no needless zeros, to keep the SVG short: 12.50 becomes 12.5 and
// 3.00 becomes 3. std::to_chars ignores the locale, so the separator is a point, as SVG requires.
void AppendNumber(std::string& out, double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 2);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // Zeros are cut only behind a decimal point, where they carry no value.
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') {
            text.remove_suffix(1);
        }
        if (text.back() == '.') {
            text.remove_suffix(1);
        }
    }
    // A tiny negative value such as -0.001 is rounded to -0.00 and trimmed to this.
    if (text == "-0") {
        text = "0";
    }
    out += text;
}

void AppendAttribute(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
}

void AppendColour(std::string& out, std::string_view name, Colour colour) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    out += ' ';
    out += name;
    out += "=\"#";
    // Each part gives two digits, the high half first: 0x1F becomes 1f.
    for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        out += kDigits[part >> 4U];
        out += kDigits[part & 0x0FU];
    }
    out += '"';
}

// Works byte by byte, as the bytes of a multi-byte UTF-8 character never equal one of these ASCII
// characters and pass through unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

std::u32string LabelCharacters(const Label& label) {
    std::u32string characters;
    // A true result from DecodeUtf8 discards whatever was decoded, so such a label counts as
    // empty: its width is 0 and it puts nothing into an image.
    if (DecodeUtf8(label.text, characters)) {
        characters.clear();
    }
    return characters;
}

// The 5x7 letter a label draws for a character: A00's where it is the character itself, else
// the font's, else A00's "?".
GlyphRows LabelGlyph(char32_t character) {
    // The backslash is left to the font, because the A00 ROM has a yen sign at that code.
    if (character >= kFirstAsciiCode && character <= kLastAsciiCode && character != U'\\') {
        return RomGlyph(RomName::A00, static_cast<std::uint8_t>(character)).rows;
    }
    if (const FontGlyph* glyph = FindFontGlyph(character)) {
        return glyph->rows;
    }
    return RomGlyph(RomName::A00, static_cast<std::uint8_t>('?')).rows;
}

// Paints shapes into an image by the share of each pixel they cover, which gives smooth edges.
// Boxes, and so frames and label dots, are computed exactly; ellipses and polygons are sampled.
// What lies outside the image is cut off. The image is held by reference and must outlive the
// canvas.
class Canvas {
public:
    explicit Canvas(RgbImage& image) : m_image(image) {}

    void operator()(const FilledRectangle& shape) {
        FillBox(shape.x, shape.y, shape.width, shape.height, shape.colour);
    }

    void operator()(const FilledEllipse& shape) {
        FillSampled(shape.centreX - shape.radiusX, shape.centreY - shape.radiusY,
                    shape.centreX + shape.radiusX, shape.centreY + shape.radiusY, shape.colour,
                    [&](double sampleY, const auto& inside) {
                        // The height of the sample row as a share of the radius gives half the
                        // ellipse's width there. With both radii 5.5 and a row 2.75 from the
                        // centre, dy is 0.5 and the half width 5.5 * 0.866 = 4.76.
                        const double dy = (sampleY - shape.centreY) / shape.radiusY;
                        // Beyond the top or bottom of the ellipse the square root would be of a
                        // negative number.
                        if (dy * dy > 1) {
                            return;
                        }
                        const double half = shape.radiusX * std::sqrt(1 - dy * dy);
                        inside(shape.centreX - half, shape.centreX + half);
                    });
    }

    void operator()(const FilledPolygon& shape) {
        // Fewer than three points enclose no area, and the code below reads the first point.
        if (shape.points.size() < 3) {
            return;
        }
        double left = shape.points[0].x;
        double right = left;
        double top = shape.points[0].y;
        double bottom = top;
        for (const Point& point : shape.points) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
        // Kept outside the lambda so that its storage is reused from one sample row to the next.
        std::vector<double> crossings;
        FillSampled(
            left, top, right, bottom, shape.colour, [&](double sampleY, const auto& inside) {
                crossings.clear();
                for (std::size_t i = 0; i < shape.points.size(); ++i) {
                    const Point& a = shape.points[i];
                    // The remainder joins the last point to the first, so the outline is closed
                    // without repeating a point.
                    const Point& b = shape.points[(i + 1) % shape.points.size()];
                    // Counting only one end as on the row means that an outline passing through a
                    // corner there crosses once, not twice. A horizontal edge never passes the
                    // test, so the division below is never by zero.
                    if ((a.y <= sampleY) != (b.y <= sampleY)) {
                        // The crossing's x by linear interpolation: an edge from (0, 0) to (10, 4)
                        // crosses y = 1 at 2.5.
                        crossings.push_back(a.x + (sampleY - a.y) * (b.x - a.x) / (b.y - a.y));
                    }
                }
                std::sort(crossings.begin(), crossings.end());
                // Sorted crossings alternate between entering and leaving, so each pair bounds a
                // covered stretch, and an area enclosed twice by the outline stays empty.
                for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                    inside(crossings[i], crossings[i + 1]);
                }
            });
    }

    void operator()(const Frame& shape) {
        // The line is held to half the box, so that opposite sides meet at most in the middle and
        // the side bars' height does not turn negative.
        const double line = std::min({shape.line, shape.width / 2, shape.height / 2});
        FillBox(shape.x, shape.y, shape.width, line, shape.colour);
        FillBox(shape.x, shape.y + shape.height - line, shape.width, line, shape.colour);
        // The side bars leave out the corners, which the top and bottom bars already cover; a
        // partly covered pixel there would otherwise be blended twice.
        FillBox(shape.x, shape.y + line, line, shape.height - 2 * line, shape.colour);
        FillBox(shape.x + shape.width - line, shape.y + line, line, shape.height - 2 * line,
                shape.colour);
    }

    void operator()(const Label& shape) {
        // A label of height 21 has dots of 3 pixels and one of height 14 dots of 2.
        const double dot = shape.height / kLabelRows;
        double x = shape.x;
        for (const char32_t character : LabelCharacters(shape)) {
            const GlyphRows rows = LabelGlyph(character);
            // The glyph has eight rows and the height counts seven, so dots in the last row fall
            // just below the label's height.
            for (std::size_t row = 0; row < rows.size(); ++row) {
                for (unsigned column = 0; column < 5; ++column) {
                    if (((rows[row] >> (4 - column)) & 1U) != 0) {
                        FillBox(x + column * dot, shape.y + static_cast<double>(row) * dot, dot,
                                dot, shape.colour);
                    }
                }
            }
            x += kLabelPitch * dot;
        }
    }

private:
    // Moves a pixel towards the colour by the given share. The position must lie within the image,
    // which the callers ensure through PixelRange.
    void Blend(std::size_t x, std::size_t y, Colour colour, double coverage) {
        if (coverage <= 0) {
            return;
        }
        // The share is capped so that rounding errors in it cannot push a part past its target
        // colour.
        coverage = std::min(coverage, 1.0);
        // Pixels are stored row by row, three bytes each, in the order red, green, blue.
        std::uint8_t* pixel = &m_image.pixels[(y * m_image.width + x) * 3];
        // For example, a part of 200 covered by 100 at a share of 0.25 becomes 175.
        for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
            *pixel = static_cast<std::uint8_t>(
                std::lround(*pixel + (static_cast<double>(part) - *pixel) * coverage));
            ++pixel;
        }
    }

    // The pixels a span [low, high) of one axis touches, within the image's `size`.
    static std::pair<std::size_t, std::size_t> PixelRange(double low, double high,
                                                          std::size_t size) {
        // A span from 2.3 to 4.1 gives 2 and 5, that is pixels 2, 3 and 4. The limits are applied
        // while the values are still floating point, because converting a negative one to an
        // unsigned type is undefined.
        const double first = std::clamp(std::floor(low), 0.0, static_cast<double>(size));
        const double last = std::clamp(std::ceil(high), 0.0, static_cast<double>(size));
        return {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
    }

    // A box's exact share of each pixel.
    void FillBox(double x, double y, double width, double height, Colour colour) {
        const auto [left, right] = PixelRange(x, x + width, m_image.width);
        const auto [top, bottom] = PixelRange(y, y + height, m_image.height);
        for (std::size_t row = top; row < bottom; ++row) {
            const double rowY = static_cast<double>(row);
            // The overlap of the box with the pixel along this axis: a box from 2.25 to 4.5 covers
            // 0.75 of pixel 2, all of pixel 3 and 0.5 of pixel 4. The two axes' overlaps
            // multiplied give the covered area.
            const double coverY = std::min(rowY + 1, y + height) - std::max(rowY, y);
            for (std::size_t column = left; column < right; ++column) {
                const double columnX = static_cast<double>(column);
                const double coverX = std::min(columnX + 1, x + width) - std::max(columnX, x);
                Blend(column, row, colour, coverX * coverY);
            }
        }
    }

    // A shape's share of each pixel from kSamples x kSamples points in it: `spans(y, inside)`
    // calls inside(from, to) for each stretch of the sample row y that the shape covers.
    template <typename Spans>
    void FillSampled(double left, double top, double right, double bottom, Colour colour,
                     const Spans& spans) {
        // Plain names, not a structured binding: the lambda below captures them.
        const std::pair<std::size_t, std::size_t> columns = PixelRange(left, right, m_image.width);
        const std::size_t first = columns.first;
        const std::size_t last = columns.second;
        const auto [firstRow, lastRow] = PixelRange(top, bottom, m_image.height);
        // A shape beside the image touches no column, and the size of the counters below must not
        // wrap.
        if (first >= last) {
            return;
        }
        // One counter a column, reset for each pixel row, collects the hits of that row's four
        // sample rows.
        std::vector<int> hits(last - first);
        for (std::size_t row = firstRow; row < lastRow; ++row) {
            std::fill(hits.begin(), hits.end(), 0);
            for (int sy = 0; sy < kSamples; ++sy) {
                // Samples sit in the middle of their quarter of the pixel, at 0.125, 0.375, 0.625
                // and 0.875.
                const double sampleY = static_cast<double>(row) + (sy + 0.5) / kSamples;
                spans(sampleY, [&](double from, double to) {
                    for (std::size_t column = first; column < last; ++column) {
                        for (int sx = 0; sx < kSamples; ++sx) {
                            const double sampleX =
                                static_cast<double>(column) + (sx + 0.5) / kSamples;
                            // The end is left out, so a sample on the border between two touching
                            // stretches is counted once.
                            if (sampleX >= from && sampleX < to) {
                                ++hits[column - first];
                            }
                        }
                    }
                });
            }
            for (std::size_t column = first; column < last; ++column) {
                // 4 hits of the 16 samples give a share of 0.25; a column without hits is left as
                // it was by Blend.
                Blend(column, row, colour,
                      static_cast<double>(hits[column - first]) / (kSamples * kSamples));
            }
        }
    }

    RgbImage& m_image;
};

// Writes one element for each shape, straight to the end of the string it refers to, which must
// outlive it. Values keep the picture's own coordinates, as the viewBox has the same units.
class SvgWriter {
public:
    explicit SvgWriter(std::string& out) : m_out(out) {}

    void operator()(const FilledRectangle& shape) {
        m_out += "<rect";
        AppendAttribute(m_out, "x", shape.x);
        AppendAttribute(m_out, "y", shape.y);
        AppendAttribute(m_out, "width", shape.width);
        AppendAttribute(m_out, "height", shape.height);
        AppendColour(m_out, "fill", shape.colour);
        m_out += "/>\n";
    }

    void operator()(const FilledEllipse& shape) {
        m_out += "<ellipse";
        AppendAttribute(m_out, "cx", shape.centreX);
        AppendAttribute(m_out, "cy", shape.centreY);
        AppendAttribute(m_out, "rx", shape.radiusX);
        AppendAttribute(m_out, "ry", shape.radiusY);
        AppendColour(m_out, "fill", shape.colour);
        m_out += "/>\n";
    }

    void operator()(const FilledPolygon& shape) {
        m_out += "<polygon points=\"";
        // Gives pairs such as "0,0 10,4"; SVG closes the polygon by itself.
        for (std::size_t i = 0; i < shape.points.size(); ++i) {
            if (i != 0) {
                m_out += ' ';
            }
            AppendNumber(m_out, shape.points[i].x);
            m_out += ',';
            AppendNumber(m_out, shape.points[i].y);
        }
        m_out += '"';
        AppendColour(m_out, "fill", shape.colour);
        m_out += "/>\n";
    }

    void operator()(const Frame& shape) {
        // A stroke is centred on its path: the path runs half a line inside the box.
        m_out += "<rect";
        // A frame at x = 59 that is 61 wide with a line of 3 becomes a rectangle at 60.5 that is
        // 58 wide.
        AppendAttribute(m_out, "x", shape.x + shape.line / 2);
        AppendAttribute(m_out, "y", shape.y + shape.line / 2);
        AppendAttribute(m_out, "width", shape.width - shape.line);
        AppendAttribute(m_out, "height", shape.height - shape.line);
        m_out += " fill=\"none\"";
        AppendColour(m_out, "stroke", shape.colour);
        AppendAttribute(m_out, "stroke-width", shape.line);
        m_out += "/>\n";
    }

    void operator()(const Label& shape) {
        m_out += "<text";
        AppendAttribute(m_out, "x", shape.x);
        // SVG places text by its baseline, while a label's y is the top of its capitals.
        AppendAttribute(m_out, "y", shape.y + shape.height);
        m_out += " font-family=\"DejaVu Sans Mono, Liberation Mono, monospace\"";
        // Scales the font so that its capitals come out as tall as the label: a height of 14 needs
        // a size of about 19.18.
        AppendAttribute(m_out, "font-size", shape.height / kCapitalHeight);
        // The same width as the pixels' letters, whatever font the viewer has.
        AppendAttribute(m_out, "textLength", LabelWidth(shape));
        AppendColour(m_out, "fill", shape.colour);
        m_out += '>';
        AppendEscaped(m_out, shape.text);
        m_out += "</text>\n";
    }

private:
    std::string& m_out;
};

} // namespace

double LabelWidth(const Label& label) {
    const std::size_t count = LabelCharacters(label).size();
    // Without this test an empty label would get a negative width from the formula below. Three
    // letters at height 14 give (3 * 6 - 1) * 14 / 7 = 34.
    if (count == 0) {
        return 0;
    }
    // The last letter's own 5 dots, without the space after it.
    return (static_cast<double>(count) * kLabelPitch - 1) * label.height / kLabelRows;
}

// Leaves the svg element open for the shapes; AppendSvgEnd has to close it.
void AppendSvgStart(std::string& out, double width, double height, Colour background,
                    std::string_view title) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    AppendAttribute(out, "width", width);
    AppendAttribute(out, "height", height);
    // The viewBox repeats the size, so one unit is one pixel and a viewer can scale the picture as
    // a whole.
    out += " viewBox=\"0 0 ";
    AppendNumber(out, width);
    out += ' ';
    AppendNumber(out, height);
    out += "\">\n<title>";
    AppendEscaped(out, title);
    out += "</title>\n";
    SvgWriter writer(out);
    // The background is an ordinary rectangle and has to be written first, or it would hide the
    // shapes.
    writer(FilledRectangle{0, 0, width, height, background});
}

void AppendSvgShape(std::string& out, const Shape& shape) {
    SvgWriter writer(out);
    std::visit(writer, shape);
}

void AppendSvgEnd(std::string& out) {
    out += "</svg>\n";
}

std::string SvgText(const Picture& picture) {
    std::string out;
    AppendSvgStart(out, picture.width, picture.height, picture.background, picture.title);
    for (const Shape& shape : picture.shapes) {
        AppendSvgShape(out, shape);
    }
    AppendSvgEnd(out);
    return out;
}

RgbImage BlankImage(double width, double height, Colour background) {
    RgbImage image;
    // Rounded up, so that a fractional size loses nothing at the right and bottom edges: 350.4
    // gives 351 pixels.
    image.width = static_cast<std::size_t>(std::ceil(width));
    image.height = static_cast<std::size_t>(std::ceil(height));
    image.pixels.resize(image.width * image.height * 3);
    for (std::size_t i = 0; i < image.width * image.height; ++i) {
        image.pixels[i * 3] = background.red;
        image.pixels[i * 3 + 1] = background.green;
        image.pixels[i * 3 + 2] = background.blue;
    }
    return image;
}

// Changes the image in place, blending with what is already there, so the order of the calls
// decides what lies on top.
void DrawShape(RgbImage& image, const Shape& shape) {
    Canvas canvas(image);
    std::visit(canvas, shape);
}

RgbImage DrawPicture(const Picture& picture) {
    RgbImage image = BlankImage(picture.width, picture.height, picture.background);
    for (const Shape& shape : picture.shapes) {
        DrawShape(image, shape);
    }
    return image;
}

} // namespace displaycodes
