#include "FormFixture.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace codeconv;

// Runs with QT_SCALE_FACTOR=2: the window scales as a whole, pictures stay sharp and clicks
// still land where the pointer is.
class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void scaledWindow();
    void picturesScaleByWholePixels();
    void clicksLandUnderThePointer();
};

namespace {

// Every pixel of the bitmap must come out as a solid 2 x 2 block.
QString SharpnessDifference(BitmapPicture* picture) {
    const QImage bitmap = picture->bitmap();
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != bitmap.size() * 2) {
        return QStringLiteral("grabbed size %1 x %2").arg(shown.width()).arg(shown.height());
    }
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb expected = bitmap.pixel(x, y);
            for (int d = 0; d < 4; ++d) {
                if (shown.pixel(2 * x + d % 2, 2 * y + d / 2) != expected) {
                    return QStringLiteral("pixel %1, %2 blurred").arg(x).arg(y);
                }
            }
        }
    }
    return {};
}

} // namespace

void HiDpiTest::scaledWindow() {
    auto form = ShownForm();
    const Ui ui(form.get());
    QCOMPARE(form->devicePixelRatio(), 2.0);
    QCOMPARE(form->size(), QSize(425, 225)); // logical size: the window scales as a whole
    QCOMPARE(ui.Image1->size(), QSize(129, 193));
}

void HiDpiTest::picturesScaleByWholePixels() {
    auto form = ShownForm();
    const Ui ui(form.get());
    Click(ui.Image1, {50, 20});
    QCOMPARE(SharpnessDifference(ui.Image1), QString());
    ui.PageControl1->setCurrentIndex(1);
    Click(ui.Image2, {40, 30});
    QCOMPARE(SharpnessDifference(ui.Image2), QString());
}

void HiDpiTest::clicksLandUnderThePointer() {
    auto form = ShownForm();
    const Ui ui(form.get());
    // Edges of the hit regions, where a rounding error would show first.
    Click(ui.Image1, {80, 28});   // bottom-right pixel of the top bar: a hit
    Click(ui.Image1, {27, 93});   // first hitting pixel of the middle bar
    Click(ui.Image1, {26, 172});  // left column of the bottom bar: no hit
    Click(ui.Image1, {109, 173}); // first hitting pixel of the dot
    QCOMPARE(form->SegmentLit, (SegmentFlags{1, 1, 0, 0, 0, 0, 0, 1}));

    ui.PageControl1->setCurrentIndex(1);
    Click(ui.Image2, {113, 124}); // last interior pixel of the last cell
    QCOMPARE(ui.Edit1->text(), QStringLiteral(" 0xFF"));
    Click(ui.Image2, {19, 10}); // a grid line: repeats the selection
    QCOMPARE(ui.Edit1->text(), QStringLiteral(" 0xFF"));
    Click(ui.Image2, {1, 1}); // first interior pixel of the first cell
    QCOMPARE(ui.Edit1->text(), QStringLiteral(" 0x7B"));
}

QTEST_MAIN(HiDpiTest)
#include "HiDpiTest.moc"
