#pragma once

#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

// A fresh converter window, shown and activated, with its timer stopped so that the test
// decides when a tick happens.
inline std::unique_ptr<TForm1> ShownForm() {
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitForWindowActive(form.get())) {
        qWarning("window did not become active");
    }
    form->Timer1->stop();
    return form;
}

// Mouse input through the window system, as a user's clicks arrive.
inline QPoint InWindow(QWidget* widget, QPoint position) {
    return widget->mapTo(widget->window(), position);
}

// Types any text, one key event per character, as a keyboard layout would deliver it.
inline void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

inline void Click(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      InWindow(widget, position));
}

inline void DoubleClick(QWidget* widget, QPoint position) {
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                       InWindow(widget, position));
}
