// Renders the segment picker in a fixed state for the README.
#include "Unit1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        qCritical("usage: %s <output folder>", argv[0]);
        return 2;
    }
    // A settings file of its own, so the picture never depends on an earlier run.
    QTemporaryDir settings;
    segpick::TForm1 form(
        QFile::encodeName(settings.filePath(QStringLiteral("segpick.sav"))).toStdString());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        qCritical("the window was not shown");
        return 1;
    }
    const auto press = [&form](const char* shape, Qt::MouseButton button) {
        const QWidget* target = form.findChild<QWidget*>(QLatin1String(shape));
        QTest::mouseClick(form.windowHandle(), button, {}, target->geometry().center());
    };
    // A lit "2", then the bit of segment B opened for editing.
    for (const char* shape : {"SA", "SB", "SG", "SE", "SD"}) {
        press(shape, Qt::LeftButton);
    }
    press("SB", Qt::RightButton);
    QApplication::processEvents();
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/segpick.png");
    return form.grab().save(path) ? 0 : 1;
}
