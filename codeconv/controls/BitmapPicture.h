#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace codeconv {

// A named, clickable area of a picture, told to assistive technology as a child of the
// picture, since the areas are only pixels of a bitmap. A description also becomes the
// area's tooltip.
struct AccessibleRegion {
    QString name;
    QRect rect;
    bool checkable = false;
    bool checked = false;
    QString description{};
};

using AccessibleRegionProvider = std::function<QList<AccessibleRegion>()>;

// A picture that owns a bitmap of its own size, shows it unscaled at its top-left corner and
// reports left-button clicks in its own coordinates. Until something is drawn it shows
// nothing, so the parent's background shows through.
class BitmapPicture : public QWidget {
    Q_OBJECT

public:
    explicit BitmapPicture(QWidget* parent = nullptr, QImage::Format format = QImage::Format_RGB32);

    // The drawing surface, created white at the widget's size and in the picture's format
    // on first use.
    [[nodiscard]] QImage& canvas();
    [[nodiscard]] const QImage& bitmap() const { return m_bitmap; }
    // Shows what was drawn on the canvas and tells assistive technology that the regions'
    // states may have changed; call after drawing.
    void updateBitmap();

    // The areas that assistive technology is told about, as children of the picture.
    void setAccessibleRegions(AccessibleRegionProvider provider);
    [[nodiscard]] QList<AccessibleRegion> accessibleRegions() const;
    // Clicks the middle of a region, for assistive technology.
    void clickRegion(qsizetype index);

signals:
    void clicked(QPoint position);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_bitmap;
    QImage::Format m_format;
    bool m_pressed = false;
    AccessibleRegionProvider m_regions;
};

} // namespace codeconv
