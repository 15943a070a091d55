#include "controls/BitmapPicture.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace codeconv {

BitmapPicture::BitmapPicture(QWidget* parent, QImage::Format format)
    : QWidget(parent), m_format(format) {}

void BitmapPicture::updateBitmap() {
    update();
    if (m_regions) {
        // A lit segment is a checked region.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void BitmapPicture::setAccessibleRegions(AccessibleRegionProvider provider) {
    m_regions = std::move(provider);
}

QList<AccessibleRegion> BitmapPicture::accessibleRegions() const {
    return m_regions ? m_regions() : QList<AccessibleRegion>{};
}

void BitmapPicture::clickRegion(qsizetype index) {
    const QList<AccessibleRegion> regions = accessibleRegions();
    if (index >= 0 && index < regions.size()) {
        emit clicked(regions[index].rect.center());
    }
}

QImage& BitmapPicture::canvas() {
    if (m_bitmap.isNull()) {
        m_bitmap = QImage(size(), m_format);
        m_bitmap.fill(Qt::white);
    }
    return m_bitmap;
}

bool BitmapPicture::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const AccessibleRegion& region : accessibleRegions()) {
            if (!region.description.isEmpty() && region.rect.contains(help->pos())) {
                // Tied to the region, so the tip goes as the pointer leaves it and the
                // neighbour's tip can follow.
                QToolTip::showText(help->globalPos(), region.description, this, region.rect);
                return true;
            }
        }
    }
    // Elsewhere the widget's own tooltip, which the pictures leave empty.
    return QWidget::event(event);
}

void BitmapPicture::paintEvent(QPaintEvent*) {
    if (m_bitmap.isNull()) {
        return;
    }
    QPainter painter(this);
    // Whole-pixel scaling keeps the dot-matrix art sharp on high-density screens.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(QPoint(0, 0), m_bitmap.size()), m_bitmap);
}

void BitmapPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
    }
}

void BitmapPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    // A press released outside the picture is no click.
    if (rect().contains(event->position().toPoint())) {
        emit clicked(event->position().toPoint());
    }
}

void BitmapPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is not a click.
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
    }
}

} // namespace codeconv
