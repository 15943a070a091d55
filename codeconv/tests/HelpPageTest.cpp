#include "FormFixture.h"

#include <QTabWidget>
#include <QTextEdit>

using namespace codeconv;

// Runs at scale factors 1, 1.5 and 2: the help text is legible and its box drawn whole.
class HelpPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void textKeepsTheWindowTextColour();
    void boxStaysUnfocusableAndUnchangeable();
    void frameIsWholeOnAllFourSides();

private:
    std::unique_ptr<TForm1> m_form;
    Ui m_ui;
};

void HelpPageTest::init() {
    m_form = ShownForm();
    m_ui = Ui(m_form.get());
    m_ui.PageControl1->setCurrentIndex(2);
}

void HelpPageTest::textKeepsTheWindowTextColour() {
    QTextEdit* box = m_ui.RichEdit1;
    const QColor windowText = box->palette().color(QPalette::Active, QPalette::WindowText);
    QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Text), windowText);
    // What is drawn: the glyphs' cores reach the window-text colour, where Qt's disabled grey
    // stays far above it.
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int darkest = 255;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
        }
    }
    QVERIFY2(darkest <= qGray(windowText.rgb()) + 48, qPrintable(QString::number(darkest)));
}

void HelpPageTest::boxStaysUnfocusableAndUnchangeable() {
    QTextEdit* box = m_ui.RichEdit1;
    const QString text = box->toPlainText();
    QVERIFY(!box->isEnabled());
    box->setFocus();
    QVERIFY(!box->hasFocus());
    QTest::keyClick(m_form.get(), Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    TypeText(box, QStringLiteral("x"));
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->toPlainText(), text);
}

// Every device pixel of the outer ring, as thick as the scale's whole part, has the frame's
// colour: a line lost between device pixels shows as the background.
void HelpPageTest::frameIsWholeOnAllFourSides() {
    QTextEdit* box = m_ui.RichEdit1;
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = box->devicePixelRatio();
    QCOMPARE(shown.size(), (QSizeF(302, 176) * scale).toSize());
    const QRgb frame = shown.pixel(0, shown.height() / 2);
    QVERIFY(frame != box->palette().color(QPalette::Disabled, QPalette::Base).rgb());
    QVERIFY(frame != m_ui.TabSheet3->palette().color(QPalette::Window).rgb());
    const int w = shown.width();
    const int h = shown.height();
    for (int d = 0; d < int(scale); ++d) {
        for (int x = 0; x < w; ++x) {
            QVERIFY2(shown.pixel(x, d) == frame, qPrintable(QStringLiteral("top %1").arg(x)));
            QVERIFY2(shown.pixel(x, h - 1 - d) == frame,
                     qPrintable(QStringLiteral("bottom %1").arg(x)));
        }
        for (int y = 0; y < h; ++y) {
            QVERIFY2(shown.pixel(d, y) == frame, qPrintable(QStringLiteral("left %1").arg(y)));
            QVERIFY2(shown.pixel(w - 1 - d, y) == frame,
                     qPrintable(QStringLiteral("right %1").arg(y)));
        }
    }
}

QTEST_MAIN(HelpPageTest)
#include "HelpPageTest.moc"
