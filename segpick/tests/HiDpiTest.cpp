/*
 * Opens the real form at a device pixel ratio of 2 and checks its size, the drawn pixels and where
 * clicks land. Qt Test calls init before each test function and each data row, so every run has a
 * new folder and start builds a new form on a path inside it. Clicks go to the window, which
 * leaves finding the shape under the point to Qt.
 */
#include "TestTables.h"
#include "Unit1.h"
#include "controls/SegmentShape.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using segpick::SegmentShape;
using segpick::TForm1;

// Runs with QT_SCALE_FACTOR=2: the window scales as a whole, the shapes stay sharp and presses
// still land on the shape under the pointer.
class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void scaledWindow();
    void shapesScaleByWholePixels();
    void pressesLandUnderThePointer_data();
    void pressesLandUnderThePointer();

private:
    std::unique_ptr<TForm1> start();
    // Replaced in init, when the previous test's local form is already gone, so the folder
    // outlives the form using it.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void HiDpiTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

std::unique_ptr<TForm1> HiDpiTest::start() {
    auto form = std::make_unique<TForm1>(
        QFile::encodeName(m_folder->filePath("segpick.sav")).toStdString());
    form->show();
    // QVERIFY returns without a value and cannot be used here, so a failed wait only warns.
    if (!QTest::qWaitForWindowExposed(form.get())) {
        qWarning("window not exposed");
    }
    return form;
}

void HiDpiTest::scaledWindow() {
    const auto form = start();
    QCOMPARE(form->devicePixelRatio(), 2.0);
    QCOMPARE(form->size(), QSize(331, 309));
    const auto& sa = segpick::test::kShapes[0];
    QCOMPARE(form->findChild<QWidget*>(sa.name)->geometry(),
             QRect(sa.x, sa.y, sa.width, sa.height));
}

void HiDpiTest::shapesScaleByWholePixels() {
    const auto form = start();
    auto* sh = form->findChild<SegmentShape*>("SH");
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, sh->geometry().center());
    const QImage shown = sh->grab().toImage();
    QCOMPARE(shown.size(), QSize(42, 42));
    // The 1-pixel outline becomes exactly two device pixels, the fill starts right after.
    for (int d = 0; d < 42; ++d) {
        // Pixels 0, 1, 40 and 41 are outline; those between are red because the click lit the
        // shape.
        const bool edge = d < 2 || d >= 40;
        QCOMPARE(shown.pixelColor(d, 21), edge ? QColor(Qt::black) : QColor(255, 0, 0));
        QCOMPARE(shown.pixelColor(21, d), edge ? QColor(Qt::black) : QColor(255, 0, 0));
    }
}

void HiDpiTest::pressesLandUnderThePointer_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("label");
    // The corner pixels of SA (50, 15, 91 x 21) and the pixels just outside them.
    QTest::newRow("top-left pixel") << QPoint(50, 15) << "16. ,   0x10";
    // The last pixels inside are 50 + 91 - 1 = 140 and 15 + 21 - 1 = 35.
    QTest::newRow("bottom-right pixel") << QPoint(140, 35) << "16. ,   0x10";
    QTest::newRow("left of it") << QPoint(49, 15) << "0. ,   0x00";
    QTest::newRow("below it") << QPoint(140, 36) << "0. ,   0x00";
    QTest::newRow("right of it") << QPoint(141, 20) << "0. ,   0x00";
}

void HiDpiTest::pressesLandUnderThePointer() {
    QFETCH(QPoint, at);
    QFETCH(QString, label);
    const auto form = start();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(form->findChild<QLabel*>("Label1")->text(), label);
}

QTEST_MAIN(HiDpiTest)
#include "HiDpiTest.moc"
