#include "Unit1.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using segpick::TForm1;

// The window test runs with QT_SCALE_FACTOR=2 on a 1024 x 768 offscreen screen.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void windowStartsOnTheScreen();
};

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
