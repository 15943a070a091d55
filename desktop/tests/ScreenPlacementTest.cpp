/*
 * Checks the geometry of FitToArea on plain rectangles, without showing a window or asking for a
 * screen. Each data row gives a window, an area and the top-left corner expected, and one test
 * function runs once per row to compare them. The rows cover windows that fit, stick out at an
 * edge or exceed the area, areas that do not start at 0, 0, and an empty area.
 */
#include "desktop/ScreenPlacement.h"

#include <QtTest>

using displaytools::FitToArea;

class ScreenPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void fitToArea_data();
    void fitToArea();
};

// Both windows' start positions (converter 425 x 225 at 275, 166; picker 333 x 311 at 124, 142)
// on screens too small for them, as at a scale factor of 2.
void ScreenPlacementTest::fitToArea_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");
    // QRect's right() is left + width - 1, here 639, but the sums below can use 640, as the 1
    // cancels out on both sides.
    const QRect converterScreen(0, 0, 640, 512);
    QTest::newRow("converter, fits")
        << QRect(275, 166, 425, 225) << QRect(0, 0, 1280, 1024) << QPoint(275, 166);
    QTest::newRow("converter, touches the right and bottom edges")
        << QRect(215, 287, 425, 225) << converterScreen << QPoint(215, 287);
    // 275 + 425 = 700 is 60 past 640, so x becomes 215.
    QTest::newRow("converter, off the right edge")
        << QRect(275, 166, 425, 225) << converterScreen << QPoint(215, 166);
    QTest::newRow("converter, off the bottom edge")
        << QRect(100, 400, 425, 225) << converterScreen << QPoint(100, 287);
    QTest::newRow("converter, off both")
        << QRect(600, 500, 425, 225) << converterScreen << QPoint(215, 287);
    QTest::newRow("converter, off the left and top edges")
        << QRect(-30, -10, 425, 225) << converterScreen << QPoint(0, 0);
    // Aligning the right edges gives x = 640 - 700 = -60; the later left check brings it to 0.
    QTest::newRow("converter, wider than the area")
        << QRect(100, 100, 700, 225) << converterScreen << QPoint(0, 100);
    QTest::newRow("converter, larger than the area")
        << QRect(100, 100, 700, 600) << converterScreen << QPoint(0, 0);
    QTest::newRow("converter, area below a top panel")
        << QRect(275, 10, 425, 225) << QRect(0, 32, 640, 480) << QPoint(215, 32);
    // The area ends at 1280 + 800 = 2080, so x = 2080 - 425 = 1655.
    QTest::newRow("converter, second screen to the right")
        << QRect(1900, 166, 425, 225) << QRect(1280, 0, 800, 600) << QPoint(1655, 166);
    QTest::newRow("converter, no area") << QRect(275, 166, 425, 225) << QRect() << QPoint(275, 166);
    const QRect pickerScreen(0, 0, 512, 384);
    QTest::newRow("picker, fits") << QRect(124, 142, 333, 311) << QRect(0, 0, 1024, 768)
                                  << QPoint(124, 142);
    QTest::newRow("picker, touches the right and bottom edges")
        << QRect(179, 73, 333, 311) << pickerScreen << QPoint(179, 73);
    QTest::newRow("picker, off the bottom edge")
        << QRect(124, 142, 333, 311) << pickerScreen << QPoint(124, 73);
    QTest::newRow("picker, off the right edge")
        << QRect(300, 10, 333, 311) << pickerScreen << QPoint(179, 10);
    QTest::newRow("picker, off the left and top edges")
        << QRect(-50, -5, 333, 311) << pickerScreen << QPoint(0, 0);
    // Aligning the bottoms gives y = 384 - 400 = -16, which the top check raises to 0.
    QTest::newRow("picker, taller than the area")
        << QRect(124, 142, 333, 400) << pickerScreen << QPoint(124, 0);
    QTest::newRow("picker, larger than the area")
        << QRect(124, 142, 600, 400) << pickerScreen << QPoint(0, 0);
    QTest::newRow("picker, area right of a side panel")
        << QRect(124, 142, 333, 311) << QRect(200, 0, 824, 768) << QPoint(200, 142);
    QTest::newRow("picker, second screen below")
        << QRect(124, 1500, 333, 311) << QRect(0, 768, 1024, 768) << QPoint(124, 1225);
    QTest::newRow("picker, no area") << QRect(124, 142, 333, 311) << QRect() << QPoint(124, 142);
}

void ScreenPlacementTest::fitToArea() {
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    const QRect fitted = FitToArea(window, area);
    QCOMPARE(fitted.topLeft(), topLeft);
    // Placement only moves: a window larger than the area must keep its size too.
    QCOMPARE(fitted.size(), window.size());
}

QTEST_MAIN(ScreenPlacementTest)
#include "ScreenPlacementTest.moc"
