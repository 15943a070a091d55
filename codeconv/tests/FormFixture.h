/*
 * Gives the window tests their common ground: a converter window whose timer is stopped, pointers
 * to its controls, and helpers that send keys and clicks. A test first calls ShownForm, then
 * builds a Ui from the result, and then drives the controls through TypeText, Click and
 * DoubleClick. The pointers in Ui belong to the window, so the window must outlive their use.
 * Mouse helpers also need the window shown, because they go through its window handle.
 */
#pragma once

#include "Unit1.h"
#include "controls/BitmapPicture.h"
#include "controls/LabeledEdit.h"
#include "controls/RadioGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

// The child of `parent` with that object name; a missing one ends the test run.
template <typename T> T* Child(const QObject* parent, const QString& name) {
    // The search goes down through all descendants, so controls inside the tab pages are found
    // from the window itself. The class has to match as well: an object with the right name but
    // another type counts as missing.
    T* child = parent->findChild<T*>(name);
    if (child == nullptr) {
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    }
    return child;
}

// The converter window's controls, found by their object names.
struct Ui {
    // Lets a test class hold a Ui member before there is a window. Its pointers stay null until a
    // filled Ui is assigned.
    Ui() = default;
    explicit Ui(const QWidget* form)
        : PageControl1(Child<QTabWidget>(form, QStringLiteral("PageControl1"))),
          TabSheet1(Child<QWidget>(form, QStringLiteral("TabSheet1"))),
          Image1(Child<codeconv::BitmapPicture>(form, QStringLiteral("Image1"))),
          Label1(Child<QLabel>(form, QStringLiteral("Label1"))),
          RadioGroup1(Child<codeconv::RadioGroup>(form, QStringLiteral("RadioGroup1"))),
          LabeledEdit1(Child<codeconv::LabeledEdit>(form, QStringLiteral("LabeledEdit1"))),
          LabeledEdit2(Child<codeconv::LabeledEdit>(form, QStringLiteral("LabeledEdit2"))),
          TabSheet2(Child<QWidget>(form, QStringLiteral("TabSheet2"))),
          Label2(Child<QLabel>(form, QStringLiteral("Label2"))),
          Image2(Child<codeconv::BitmapPicture>(form, QStringLiteral("Image2"))),
          Memo1(Child<QPlainTextEdit>(form, QStringLiteral("Memo1"))),
          ComboBox9(Child<QComboBox>(form, QStringLiteral("ComboBox9"))),
          Edit1(Child<QLineEdit>(form, QStringLiteral("Edit1"))),
          LabeledEdit3(Child<codeconv::LabeledEdit>(form, QStringLiteral("LabeledEdit3"))),
          TabSheet3(Child<QWidget>(form, QStringLiteral("TabSheet3"))),
          RichEdit1(Child<QTextEdit>(form, QStringLiteral("RichEdit1"))),
          Timer1(Child<QTimer>(form, QStringLiteral("Timer1"))),
          Image1Menu(Child<QMenu>(form, QStringLiteral("Image1Menu"))) {
        for (std::size_t i = 0; i < ComboBox.size(); ++i) {
            // Object names count from 1 and the array from 0, so ComboBox[0] holds ComboBox1.
            ComboBox[i] = Child<QComboBox>(form, QStringLiteral("ComboBox%1").arg(i + 1));
        }
    }

    // These pointers are borrowed: nothing here deletes them, and they dangle once the window is
    // destroyed.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    codeconv::BitmapPicture* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    codeconv::RadioGroup* RadioGroup1 = nullptr;
    // ComboBox1 to ComboBox8, the port-number boxes of flags 0 to 7.
    std::array<QComboBox*, 8> ComboBox{};
    codeconv::LabeledEdit* LabeledEdit1 = nullptr;
    codeconv::LabeledEdit* LabeledEdit2 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* Label2 = nullptr;
    codeconv::BitmapPicture* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    QLineEdit* Edit1 = nullptr;
    codeconv::LabeledEdit* LabeledEdit3 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* Image1Menu = nullptr;
};

// A fresh converter window, shown and activated, with its timer stopped so that the test
// decides when a tick happens.
inline std::unique_ptr<codeconv::TForm1> ShownForm() {
    auto form = std::make_unique<codeconv::TForm1>();
    form->show();
    // Focus and keyboard tests depend on an active window. A timeout only logs a warning, so a
    // later check may be the one that fails.
    if (!QTest::qWaitForWindowActive(form.get())) {
        qWarning("window did not become active");
    }
    Child<QTimer>(form.get(), QStringLiteral("Timer1"))->stop();
    return form;
}

// Mouse input through the window system, as a user's clicks arrive.
inline QPoint InWindow(QWidget* widget, QPoint position) {
    // Clicks are sent to the top-level window, so a position inside the widget has to be turned
    // into window coordinates first.
    return widget->mapTo(widget->window(), position);
}

// Types any text, one key event per character, as a keyboard layout would deliver it.
inline void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the BMP, such as 😀, is two UTF-16 units and goes out as one event. A
        // high surrogate at the very end of the text is sent alone, which keeps the index in
        // range.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        // The loop itself adds one, so only the second unit of a pair is skipped here.
        i += n - 1;
        // The character travels in the event's text, so Cyrillic letters and emoji need no key
        // code. sendEvent delivers at once and does not take ownership, which is why events on the
        // stack will do.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

inline void Click(QWidget* widget, QPoint position) {
    // Qt looks up the widget under the point, so a control on a hidden page would not receive the
    // click.
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      InWindow(widget, position));
}

inline void DoubleClick(QWidget* widget, QPoint position) {
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                       InWindow(widget, position));
}
