#include "desktop/ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace displaytools {

namespace {

void MoveOntoScreen(QWidget* window) {
    // pos() is where the frame's corner goes; before the first show frameGeometry() may
    // still place the frame around the unmoved client area.
    const QRect frame(window->pos(), window->frameGeometry().size());
    QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (screen == nullptr) {
        screen = window->screen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect fitted = FitToArea(frame, screen->availableGeometry());
    if (fitted.topLeft() != frame.topLeft()) {
        window->move(fitted.topLeft());
    }
}

// Acts on the first show only, before the window appears, then goes away.
class FirstShowPlacement : public QObject {
public:
    explicit FirstShowPlacement(QWidget* window) : QObject(window) {
        setObjectName(QStringLiteral("ScreenPlacement"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            MoveOntoScreen(static_cast<QWidget*>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

QRect FitToArea(QRect window, const QRect& area) {
    if (area.isEmpty()) {
        return window;
    }
    if (window.right() > area.right()) {
        window.moveRight(area.right());
    }
    if (window.bottom() > area.bottom()) {
        window.moveBottom(area.bottom());
    }
    // Last, so that the top-left corner wins over the bottom-right one.
    if (window.left() < area.left()) {
        window.moveLeft(area.left());
    }
    if (window.top() < area.top()) {
        window.moveTop(area.top());
    }
    return window;
}

void KeepOnScreen(QWidget* window) {
    new FirstShowPlacement(window);
}

} // namespace displaytools
