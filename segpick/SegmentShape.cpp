#include "SegmentShape.h"

#include <QMouseEvent>
#include <QPainter>

namespace segpick {

SegmentShape::SegmentShape(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SegmentShape::setFill(const QColor& fill) {
    if (fill != fill_) {
        fill_ = fill;
        update();
    }
}

void SegmentShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), fill_);
}

void SegmentShape::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

// Qt delivers the second press of a double click only as this event.
void SegmentShape::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

} // namespace segpick
