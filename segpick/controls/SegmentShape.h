#pragma once

#include <QColor>
#include <QWidget>

namespace segpick {

// A filled rectangle with a 1-pixel black outline that reports every mouse
// press, the second press of a double click included.
class SegmentShape final : public QWidget {
    Q_OBJECT

public:
    explicit SegmentShape(QWidget* parent = nullptr);

    void setFill(const QColor& fill);
    [[nodiscard]] QColor fill() const { return m_fill; }
    // Dark segments are black; any other fill means lit.
    [[nodiscard]] bool lit() const { return m_fill != Qt::black; }
    // A press in the middle of the shape, for assistive technology.
    void press(Qt::MouseButton button);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QColor m_fill = Qt::black;
};

} // namespace segpick
