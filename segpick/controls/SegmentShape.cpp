/*
 * Draws one segment as a bordered, coloured rectangle and reports presses on it through mouseDown.
 * Real mouse events and the actions of assistive tools end in that same signal, so the receiver
 * needs no separate path for them. setFill is the only way the colour changes, and it also
 * announces when the segment goes on or off.
 */
#include "controls/SegmentShape.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace segpick {
namespace {

// Tells a screen reader the segment's name and whether it is lit.
class ShapeAccessible final : public QAccessibleWidget {
public:
    explicit ShapeAccessible(SegmentShape* shape)
        : QAccessibleWidget(shape, QAccessible::CheckBox) {}

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = shape()->lit();
        return state;
    }

    // Press toggles the segment as a left press does; the menu action opens its bit
    // assignment as a right press does.
    [[nodiscard]] QStringList actionNames() const override {
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            shape()->press(Qt::LeftButton);
        } else if (actionName == showMenuAction()) {
            shape()->press(Qt::RightButton);
        }
    }

private:
    [[nodiscard]] SegmentShape* shape() const { return static_cast<SegmentShape*>(widget()); }
};

// Returning null tells Qt that this factory does not handle the object, so other widgets keep
// their usual interfaces.
QAccessibleInterface* shapeAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("segpick::SegmentShape") && object->isWidgetType()) {
        return new ShapeAccessible(static_cast<SegmentShape*>(object));
    }
    return nullptr;
}

} // namespace

SegmentShape::SegmentShape(QWidget* parent) : QWidget(parent) {
    // A static local runs its initializer once, so the first shape made installs the factory for
    // all of them.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(shapeAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
    // Qt then skips erasing the background, so paintEvent must cover the whole rectangle; its
    // black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SegmentShape::setFill(const QColor& fill) {
    if (fill != m_fill) {
        const bool wasLit = lit();
        m_fill = fill;
        update();
        if (lit() != wasLit) {
            // The flag names which state changed, not its new value; a listener reads that from
            // state(), so m_fill must already be set.
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void SegmentShape::press(Qt::MouseButton button) {
    emit mouseDown(button, Qt::NoModifier, rect().center());
}

void SegmentShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The inset leaves a one-pixel black border: a 21 by 71 shape gets a 19 by 69 fill.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_fill);
}

void SegmentShape::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

// Qt delivers the second press of a double click only as this event.
void SegmentShape::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

} // namespace segpick
