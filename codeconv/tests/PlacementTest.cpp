/*
 * Checks that the form, placed on construction, lies wholly on a small screen once shown: x
 * becomes the screen width less the frame's, and y stays 166.
 */
#include "FormFixture.h"

#include <QScreen>

using namespace codeconv;

// The window test runs with QT_SCALE_FACTOR=2 on a 1280 x 1024 offscreen screen.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void windowStartsOnTheScreen();
};

void PlacementTest::windowStartsOnTheScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry(), QRect(0, 0, 640, 512)); // 1280 x 1024 at scale 2
    TForm1 form;
    QCOMPARE(form.pos(), QPoint(275, 166));
    form.show();
    // show() can return before the window system has placed the window, so the position is
    // compared only after this.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.pos(), QPoint(640 - form.frameGeometry().width(), 166));
    QVERIFY(screen->availableGeometry().contains(form.frameGeometry()));
    QVERIFY(screen->geometry().contains(form.windowHandle()->frameGeometry()));
}

QTEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
