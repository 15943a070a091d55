// Renders each page of the converter in a fixed state for the README.
#include "Unit1.h"
#include "controls/BitmapPicture.h"
#include "controls/LabeledEdit.h"
#include "controls/RadioGroup.h"
#include "core/SevenSegment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

void Click(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), position));
}

void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

bool Save(TForm1& form, int page, const QString& path) {
    form.PageControl1->setCurrentIndex(page);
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
    form.Timer1->stop();

    // A lit "2" read in hexadecimal.
    for (int flag : {0, 4, 1, 5, 2}) {
        const codeconv::SegmentRect& r = codeconv::SegmentRects()[static_cast<std::size_t>(flag)];
        Click(form.Image1, {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2});
    }
    form.RadioGroup1->setItemIndex(2);
    bool saved = Save(form, 0, folder + QStringLiteral("/codeconv-segments.png"));

    form.PageControl1->setCurrentIndex(1);
    form.LabeledEdit3->setFocus();
    Type(form.LabeledEdit3, QStringLiteral("Привет"));
    Click(form.Image2, {48, 62});
    saved = Save(form, 1, folder + QStringLiteral("/codeconv-lcd.png")) && saved;
    saved = Save(form, 2, folder + QStringLiteral("/codeconv-help.png")) && saved;
    return saved ? 0 : 1;
}
