// Renders every glyph of displaycodes' own 5x8 font as LCD cells for the README, each
// script's letters under its name, then the symbols.
#include "lcd/CgramFont.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int kDot = 6;       // one dot, in pixels
constexpr int kGap = 1;       // between dots, as on the glass
constexpr int kColumns = 5;   // dots across a character
constexpr int kRows = 8;      // dots down, the last one the cursor line
constexpr int kCursorRow = 7; // lit only by descenders
constexpr int kBezel = 4;     // glass around the dots
constexpr int kLabel = 30;    // two lines of text under each cell
constexpr int kPitchX = 60;   // cell and label across
constexpr int kPerLine = 20;  // cells in one line of the picture
constexpr int kMargin = 12;
constexpr int kHeading = 22; // a script's name over its cells

constexpr int kGlassWidth = kColumns * kDot + (kColumns - 1) * kGap + 2 * kBezel;
constexpr int kGlassHeight = kRows * kDot + (kRows - 1) * kGap + 2 * kBezel;
constexpr int kPitchY = kGlassHeight + kLabel + 8;

const QColor kPage(0xF4, 0xF4, 0xF0);
const QColor kGlass(0x9F, 0xC2, 0x3A);
const QColor kCursorGlass(0xC4, 0xD9, 0x6E);
const QColor kDotOff(0x8E, 0xB0, 0x33);
const QColor kCursorDotOff(0xB3, 0xCB, 0x5C);
const QColor kDotOn(0x1A, 0x23, 0x5C);
const QColor kText(0x30, 0x30, 0x30);

QString CodePoint(char32_t character) {
    return QStringLiteral("U+%1")
        .arg(static_cast<unsigned>(character), 4, 16, QLatin1Char('0'))
        .toUpper();
}

// The character under its cell, or a word where the label font has no picture of it.
QString Caption(char32_t character, const QFontMetrics& metrics) {
    if (metrics.inFontUcs4(static_cast<uint>(character))) {
        return QString::fromUcs4(&character, 1);
    }
    switch (character) {
    case U'\U0001F50B':
        return QStringLiteral("battery");
    case U'\U0001F514':
        return QStringLiteral("bell");
    default:
        return QStringLiteral("?");
    }
}

void DrawCell(QPainter& painter, QPoint origin, const displaycodes::FontGlyph& glyph) {
    const QRect glass(origin, QSize(kGlassWidth, kGlassHeight));
    painter.fillRect(glass, kGlass);
    // The cursor line gets a paler strip of glass, so a lit dot there stands out as a descender.
    const int cursorTop = origin.y() + kBezel + kCursorRow * (kDot + kGap) - kGap;
    painter.fillRect(
        QRect(origin.x(), cursorTop, kGlassWidth, origin.y() + kGlassHeight - cursorTop),
        kCursorGlass);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const bool lit = ((glyph.rows[static_cast<std::size_t>(row)] >> (4 - column)) & 1) != 0;
            const QColor off = row == kCursorRow ? kCursorDotOff : kDotOff;
            painter.fillRect(origin.x() + kBezel + column * (kDot + kGap),
                             origin.y() + kBezel + row * (kDot + kGap), kDot, kDot,
                             lit ? kDotOn : off);
        }
    }
    const QRect label(origin.x() - (kPitchX - kGlassWidth) / 2, origin.y() + kGlassHeight + 2,
                      kPitchX, kLabel);
    painter.setPen(kText);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                     CodePoint(glyph.character) + QLatin1Char('\n') +
                         Caption(glyph.character, painter.fontMetrics()));
}

// The sheet's parts, in this order: each script's letters, then everything else.
enum class Section { Latin, Greek, Cyrillic, Symbols };
constexpr std::array<Section, 4> kSections{Section::Latin, Section::Greek, Section::Cyrillic,
                                           Section::Symbols};

QString SectionName(Section section) {
    switch (section) {
    case Section::Latin:
        return QStringLiteral("Latin");
    case Section::Greek:
        return QStringLiteral("Greek");
    case Section::Cyrillic:
        return QStringLiteral("Cyrillic");
    case Section::Symbols:
        return QStringLiteral("Symbols");
    }
    return {};
}

Section SectionOf(char32_t character) {
    if (character == U'\u00D7' || character == U'\u00F7') {
        return Section::Symbols; // × and ÷ among Latin-1's letters
    }
    if ((character >= U'\u00C0' && character < U'\u0250') || character == U'\u00AA' ||
        character == U'\u00B5' || character == U'\u00BA') {
        return Section::Latin;
    }
    if (character >= U'\u0370' && character < U'\u0400') {
        return Section::Greek;
    }
    if (character >= U'\u0400' && character < U'\u0530') {
        return Section::Cyrillic;
    }
    return Section::Symbols;
}

std::vector<const displaycodes::FontGlyph*> GlyphsOf(Section section) {
    std::vector<const displaycodes::FontGlyph*> glyphs;
    for (const displaycodes::FontGlyph& glyph : displaycodes::CgramFont()) {
        if (SectionOf(glyph.character) == section) {
            glyphs.push_back(&glyph);
        }
    }
    return glyphs;
}

int SectionHeight(std::size_t count) {
    const int lines = (static_cast<int>(count) + kPerLine - 1) / kPerLine;
    return kHeading + lines * kPitchY;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        qCritical("usage: %s <output folder>", argv[0]);
        return 2;
    }
    int height = 2 * kMargin;
    for (const Section section : kSections) {
        height += SectionHeight(GlyphsOf(section).size());
    }
    QImage image(2 * kMargin + kPerLine * kPitchX, height, QImage::Format_RGB32);
    image.fill(kPage);
    QPainter painter(&image);
    QFont labelFont(QStringLiteral("DejaVu Sans"));
    labelFont.setPixelSize(10);
    QFont headingFont(QStringLiteral("DejaVu Sans"));
    headingFont.setPixelSize(14);
    headingFont.setBold(true);
    int top = kMargin;
    for (const Section section : kSections) {
        const std::vector<const displaycodes::FontGlyph*> glyphs = GlyphsOf(section);
        painter.setFont(headingFont);
        painter.setPen(kText);
        painter.drawText(QRect(kMargin, top, kPerLine * kPitchX, kHeading),
                         Qt::AlignLeft | Qt::AlignVCenter, SectionName(section));
        painter.setFont(labelFont);
        for (int i = 0; i < static_cast<int>(glyphs.size()); ++i) {
            const QPoint origin(kMargin + (i % kPerLine) * kPitchX + (kPitchX - kGlassWidth) / 2,
                                top + kHeading + (i / kPerLine) * kPitchY);
            DrawCell(painter, origin, *glyphs[static_cast<std::size_t>(i)]);
        }
        top += SectionHeight(glyphs.size());
    }
    painter.end();
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/cgram-font.png");
    return image.save(path) ? 0 : 1;
}
