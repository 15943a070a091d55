#include "ScreenPlacement.h"
#include "Unit1.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using segpick::FitToArea;
using segpick::TForm1;

// The window test runs with QT_SCALE_FACTOR=2 on a 1024 x 768 offscreen screen.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void fitsToArea_data();
    void fitsToArea();
    void windowStartsOnTheScreen();
};

void PlacementTest::fitsToArea_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");
    const QRect screen(0, 0, 512, 384);
    QTest::newRow("fits") << QRect(124, 142, 333, 311) << QRect(0, 0, 1024, 768)
                          << QPoint(124, 142);
    QTest::newRow("touches the right and bottom edges")
        << QRect(179, 73, 333, 311) << screen << QPoint(179, 73);
    QTest::newRow("off the bottom edge") << QRect(124, 142, 333, 311) << screen << QPoint(124, 73);
    QTest::newRow("off the right edge") << QRect(300, 10, 333, 311) << screen << QPoint(179, 10);
    QTest::newRow("off the left and top edges")
        << QRect(-50, -5, 333, 311) << screen << QPoint(0, 0);
    QTest::newRow("taller than the area") << QRect(124, 142, 333, 400) << screen << QPoint(124, 0);
    QTest::newRow("larger than the area") << QRect(124, 142, 600, 400) << screen << QPoint(0, 0);
    QTest::newRow("area right of a side panel")
        << QRect(124, 142, 333, 311) << QRect(200, 0, 824, 768) << QPoint(200, 142);
    QTest::newRow("second screen below")
        << QRect(124, 1500, 333, 311) << QRect(0, 768, 1024, 768) << QPoint(124, 1225);
    QTest::newRow("no area") << QRect(124, 142, 333, 311) << QRect() << QPoint(124, 142);
}

void PlacementTest::fitsToArea() {
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    const QRect fitted = FitToArea(window, area);
    QCOMPARE(fitted.topLeft(), topLeft);
    QCOMPARE(fitted.size(), window.size());
}

void PlacementTest::windowStartsOnTheScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry(), QRect(0, 0, 512, 384)); // 1024 x 768 at scale 2
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TForm1 form(QFile::encodeName(folder.filePath("segpick.sav")).toStdString());
    QCOMPARE(form.pos(), QPoint(124, 142));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Only the bottom edge was off the screen, so only the top moves.
    QCOMPARE(form.pos(), QPoint(124, 384 - form.frameGeometry().height()));
    QVERIFY(screen->availableGeometry().contains(form.frameGeometry()));
    QVERIFY(screen->geometry().contains(form.windowHandle()->frameGeometry()));
}

QTEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
