/*
 * Paints a slanted "2" with a decimal point into a square image. DrawDecorativePicture lists seven
 * bars by their end points, BarPolygon turns each into a six-cornered outline, and lit and unlit
 * bars share one loop with different pens and brushes. Coordinates are those of the upright digit;
 * the painter's transform slants them.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <array>

namespace segpick {
namespace {

constexpr qreal kThickness = 11;
constexpr qreal kGap = 2;

// A bar with pointed ends between two points on one axis.
QPolygonF BarPolygon(QPointF from, QPointF to) {
    const qreal h = kThickness / 2;
    // The ends must run left to right or top to bottom, since the gap is added to the first and
    // taken from the second. The top bar, (30, 12) to (70, 12), gets its tips at x 32 and 68.
    if (from.y() == to.y()) {
        const qreal y = from.y();
        const qreal x1 = from.x() + kGap;
        const qreal x2 = to.x() - kGap;
        return QPolygonF(
            {{x1, y}, {x1 + h, y - h}, {x2 - h, y - h}, {x2, y}, {x2 - h, y + h}, {x1 + h, y + h}});
    }
    const qreal x = from.x();
    const qreal y1 = from.y() + kGap;
    const qreal y2 = to.y() - kGap;
    return QPolygonF(
        {{x, y1}, {x + h, y1 + h}, {x + h, y2 - h}, {x, y2}, {x - h, y2 - h}, {x - h, y1 + h}});
}

struct Bar {
    QPointF from;
    QPointF to;
    bool lit;
};

} // namespace

QImage DrawDecorativePicture() {
    QImage image(kPictureSize, kPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    constexpr qreal left = 30, right = 70, top = 12, middle = 50, bottom = 88;
    // Segments a, b, c, d, e, f, g; lit ones spell "2".
    const std::array<Bar, 7> bars{{
        {{left, top}, {right, top}, true},
        {{right, top}, {right, middle}, true},
        {{right, middle}, {right, bottom}, false},
        {{left, bottom}, {right, bottom}, true},
        {{left, middle}, {left, bottom}, true},
        {{left, top}, {left, middle}, false},
        {{left, middle}, {right, middle}, true},
    }};

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lean the digit like a real display's glass.
    painter.setTransform(QTransform().translate(0, middle).shear(-0.12, 0).translate(0, -middle));

    // The gradient spans the whole digit rather than one bar, so the lit bars share a single fade.
    QLinearGradient glow(0, top, 0, bottom);
    glow.setColorAt(0, QColor(255, 90, 70));
    glow.setColorAt(1, QColor(190, 0, 0));
    for (const Bar& b : bars) {
        painter.setPen(QPen(b.lit ? QColor(110, 0, 0) : QColor(0, 0, 0, 70), 1));
        painter.setBrush(b.lit ? QBrush(glow) : QBrush(QColor(0, 0, 0, 35)));
        painter.drawPolygon(BarPolygon(b.from, b.to));
    }
    painter.setPen(QPen(QColor(110, 0, 0), 1));
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(right + 14, bottom), 6, 6);
    return image;
}

} // namespace segpick
