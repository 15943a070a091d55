#include "FormFixture.h"

#include "ScreenPlacement.h"

#include <QScreen>

using namespace codeconv;

// The window test runs with QT_SCALE_FACTOR=2 on a 1280 x 1024 offscreen screen.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void fitToArea_data();
    void fitToArea();
    void windowStartsOnTheScreen();
};

void PlacementTest::fitToArea_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");
    const QRect screen(0, 0, 640, 512);
    QTest::newRow("fits") << QRect(275, 166, 425, 225) << QRect(0, 0, 1280, 1024)
                          << QPoint(275, 166);
    QTest::newRow("touches the right and bottom edges")
        << QRect(215, 287, 425, 225) << screen << QPoint(215, 287);
    QTest::newRow("off the right edge") << QRect(275, 166, 425, 225) << screen << QPoint(215, 166);
    QTest::newRow("off the bottom edge") << QRect(100, 400, 425, 225) << screen << QPoint(100, 287);
    QTest::newRow("off both") << QRect(600, 500, 425, 225) << screen << QPoint(215, 287);
    QTest::newRow("off the left and top edges")
        << QRect(-30, -10, 425, 225) << screen << QPoint(0, 0);
    QTest::newRow("wider than the area") << QRect(100, 100, 700, 225) << screen << QPoint(0, 100);
    QTest::newRow("larger than the area") << QRect(100, 100, 700, 600) << screen << QPoint(0, 0);
    QTest::newRow("area below a top panel")
        << QRect(275, 10, 425, 225) << QRect(0, 32, 640, 480) << QPoint(215, 32);
    QTest::newRow("second screen to the right")
        << QRect(1900, 166, 425, 225) << QRect(1280, 0, 800, 600) << QPoint(1655, 166);
    QTest::newRow("no area") << QRect(275, 166, 425, 225) << QRect() << QPoint(275, 166);
}

void PlacementTest::fitToArea() {
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    const QRect fitted = FitToArea(window, area);
    QCOMPARE(fitted.topLeft(), topLeft);
    QCOMPARE(fitted.size(), window.size());
}

void PlacementTest::windowStartsOnTheScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry(), QRect(0, 0, 640, 512)); // 1280 x 1024 at scale 2
    TForm1 form;
    QCOMPARE(form.pos(), QPoint(275, 166));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.pos(), QPoint(640 - form.frameGeometry().width(), 166));
    QVERIFY(screen->availableGeometry().contains(form.frameGeometry()));
    QVERIFY(screen->geometry().contains(form.windowHandle()->frameGeometry()));
}

QTEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
