#pragma once

#include <QImage>
#include <QWidget>

namespace segpick {

// Draws an image from its top-left corner without scaling; transparent pixels
// let the parent show through. A left click emits clicked().
class PictureBox final : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setImage(const QImage& image);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    bool m_pressed = false;
};

} // namespace segpick
