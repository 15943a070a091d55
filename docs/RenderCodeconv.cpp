// Renders each page of the converter in a fixed state for the README.
#include "Unit1.h"
#include "codeconv/core/SevenSegment.h"
#include "controls/BitmapPicture.h"
#include "controls/LabeledEdit.h"
#include "controls/RadioGroup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace codeconv;

namespace {

// The window's control of that name; the renderer stops where one is missing.
template <typename T> T* Control(const TForm1& form, const char* name) {
    // The search goes through all descendants and matches both object name and type, so a control
    // of another class under that name counts as missing.
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        // qFatal ends the program, so callers use the result without a null check.
        qFatal("no control %s", name);
    }
    return control;
}

void Click(QWidget* widget, QPoint position) {
    // The click goes to the native window, in window coordinates, and Qt delivers it to whatever
    // is visible at that point; the widget's page must therefore be the current one.
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), position));
}

void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // The text travels in the event itself, so Cyrillic letters need no matching key or
        // keyboard layout.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

bool Save(TForm1& form, int page, const QString& path) {
    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(page);
    // main has stopped the timer, so its tick is run by hand here, once per picture and after the
    // page change.
    form.Timer1Timer();
    QApplication::processEvents();
    return form.grab().save(path);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        qCritical("usage: %s <output folder>", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TForm1 form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        qCritical("the window did not become active");
        return 1;
    }
    Control<QTimer>(form, "Timer1")->stop();

    // A lit "2" read in hexadecimal.
    for (int flag : {0, 4, 1, 5, 2}) {
        const SegmentRect& r = SegmentRects()[static_cast<std::size_t>(flag)];
        Click(Control<BitmapPicture>(form, "Image1"), {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2});
    }
    Control<RadioGroup>(form, "RadioGroup1")->setItemIndex(2);
    bool saved = Save(form, 0, folder + QStringLiteral("/codeconv-segments.png"));

    // Save selects the page too, but only after the typing and the click, which need it shown
    // already.
    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    auto* lcdText = Control<LabeledEdit>(form, "LabeledEdit3");
    lcdText->setFocus();
    Type(lcdText, QStringLiteral("Привет"));
    Click(Control<BitmapPicture>(form, "Image2"), {48, 62});
    // Save stands left of && so that it runs even when an earlier picture failed, while that
    // failure still reaches the exit code.
    saved = Save(form, 1, folder + QStringLiteral("/codeconv-lcd.png")) && saved;
    saved = Save(form, 2, folder + QStringLiteral("/codeconv-help.png")) && saved;
    return saved ? 0 : 1;
}
