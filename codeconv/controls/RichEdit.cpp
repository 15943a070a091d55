#include "controls/RichEdit.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

namespace codeconv {

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {
    keepDisabledTextColour();
}

void RichEdit::keepDisabledTextColour() {
    QPalette colours = palette();
    const QColor windowText = colours.color(QPalette::Active, QPalette::WindowText);
    if (colours.color(QPalette::Disabled, QPalette::Text) != windowText) {
        colours.setColor(QPalette::Disabled, QPalette::Text, windowText);
        setPalette(colours);
    }
}

void RichEdit::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // A new system palette brings a new window-text colour.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        keepDisabledTextColour();
    }
}

bool RichEdit::event(QEvent* event) {
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::Paint) {
        // At a fractional scale the style's one-pixel lines fall between device pixels and
        // some vanish. Drawn at one pixel per pixel and scaled by whole pixels, every line
        // keeps at least one device pixel; the viewport covers the inside.
        QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter framePainter(&frame);
        drawFrame(&framePainter);
        framePainter.end();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), frame);
    }
    return handled;
}

} // namespace codeconv
