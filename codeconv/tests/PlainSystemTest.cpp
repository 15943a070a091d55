#include "FormFixture.h"
#include "TestTables.h"
#include "desktop/tests/TextFit.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <optional>

using namespace codeconv;

// Runs with only the fonts of the packages that the Debian package depends on (CMake writes
// the fontconfig set-up): there, as on a plain system, the window has to look as designed, with
// every tab in the tab bar and every text whole.

namespace {

using displaytools::Describe;
using displaytools::OutsideItsParents;
using displaytools::ShownText;
using displaytools::TextWidth;

// The part of a line edit inside its frame, where it draws its text.
QRect TextArea(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
        .marginsRemoved(edit->textMargins());
}

// The ink of a text in a picture: the first and last columns with a dark pixel, and how dark
// those pixels are together. The style's light shading inside a frame is no ink.
struct Ink {
    int first = -1;
    int last = -1;
    qint64 amount = 0;
    [[nodiscard]] int span() const { return first < 0 ? 0 : last - first + 1; }
};

Ink InkOf(const QImage& picture) {
    constexpr int kInkLevel = 160;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    Ink ink;
    for (int x = 0; x < grey.width(); ++x) {
        for (int y = 0; y < grey.height(); ++y) {
            const int level = grey.constScanLine(y)[x];
            if (level < kInkLevel) {
                ink.amount += 255 - level;
                ink.last = x;
                if (ink.first < 0) {
                    ink.first = x;
                }
            }
        }
    }
    return ink;
}

// Why the edit does not show `text` whole, or nothing when it does. A text too wide for the
// field is scrolled to keep the cursor behind it in sight, and its start is cut off: so what
// the field draws is compared with the same text drawn where nothing cuts it.
QString TextCutInEdit(QLineEdit* edit, const QString& text) {
    if (edit->hasFocus()) {
        return QStringLiteral("%1 has the focus, and its cursor would count as text")
            .arg(edit->objectName());
    }
    const QFontMetrics metrics = edit->fontMetrics();
    const QRect area = TextArea(edit);
    const Ink shown = InkOf(edit->grab(area).toImage());
    const int margin = metrics.height();
    QImage whole(TextWidth(metrics, text) + 2 * margin, 3 * margin, QImage::Format_RGB32);
    whole.fill(edit->palette().color(QPalette::Base));
    QPainter painter(&whole);
    painter.setFont(edit->font());
    painter.setPen(edit->palette().color(QPalette::Text));
    painter.drawText(margin, margin + metrics.ascent(), text);
    painter.end();
    const Ink drawn = InkOf(whole);
    // A whole text is drawn pixel for pixel as where nothing cuts it; a little leeway is left
    // for the edges of its glyphs.
    if (shown.span() < drawn.span() || shown.amount < drawn.amount - drawn.amount / 50) {
        return QStringLiteral("\"%1\" shows %2 of its %3 columns of ink, %4 % of its ink, in the "
                              "%5 pixels of %6 (font %7)")
            .arg(text)
            .arg(shown.span())
            .arg(drawn.span())
            .arg(100 * shown.amount / std::max<qint64>(drawn.amount, 1))
            .arg(area.width())
            .arg(edit->objectName().isEmpty() ? edit->parentWidget()->objectName()
                                              : edit->objectName(),
                 QFontInfo(edit->font()).family());
    }
    return {};
}

// Why the widget does not show `text` whole, or nothing when it does.
QString TextCut(QWidget* widget, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return TextCutInEdit(edit, text);
    }
    if (const std::optional<QString> cut = displaytools::TextCutInLabelOrButton(widget, text)) {
        return *cut;
    }
    return QStringLiteral("no check for %1").arg(ShownText(widget));
}

} // namespace

class PlainSystemTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fontsAreTheOnesAskedFor_data();
    void fontsAreTheOnesAskedFor();
    void tabsFitTheTabBar_data();
    void tabsFitTheTabBar();
    void textsShowWhole_data();
    void textsShowWhole();
    void portBoxesShowEveryBit_data();
    void portBoxesShowEveryBit();
    void segmentLettersStandOverTheirBoxes_data();
    void segmentLettersStandOverTheirBoxes();
    void pickedCodesShowWhole();
    void helpLinesShowWhole();

private:
    std::unique_ptr<TForm1> m_form;
    Ui m_ui;
};

void PlainSystemTest::init() {
    m_form = ShownForm();
    m_ui = Ui(m_form.get());
}

void PlainSystemTest::cleanup() {
    m_form.reset();
}

// Asked for by name, each font has to be the one Qt draws with, or the window's sizes, made for
// it, do not hold.
void PlainSystemTest::fontsAreTheOnesAskedFor_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("pixelSize");
    auto row = [](const char* name, const char* widget, const char* family, bool bold,
                  int pixelSize) {
        QTest::newRow(name) << QString::fromLatin1(widget) << QString::fromLatin1(family) << bold
                            << pixelSize;
    };
    row("window", "Form1", "Liberation Sans", false, 11);
    row("tabs", "PageControl1", "Liberation Sans", true, 11);
    row("segment letters", "Label1", "Liberation Serif", true, 27);
    // The pages' controls take the tabs' bold font.
    row("cathode label", "LabeledEdit1Label", "Liberation Sans", true, 11);
    row("port box", "ComboBox1", "Liberation Sans", true, 11);
    row("line length", "Label2", "Liberation Sans", true, 11);
}

void PlainSystemTest::fontsAreTheOnesAskedFor() {
    QFETCH(QString, widget);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(int, pixelSize);
    const auto* target =
        m_form->objectName() == widget ? m_form.get() : Child<QWidget>(m_form.get(), widget);
    QCOMPARE(target->font().families().value(0), family);
    const QFontInfo used(target->font());
    QCOMPARE(used.family(), family);
    QCOMPARE(used.bold(), bold);
    QCOMPARE(used.pixelSize(), pixelSize);
}

void PlainSystemTest::tabsFitTheTabBar_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("seven-segment") << 0 << QStringLiteral("Семисегментный индикатор");
    QTest::newRow("LCD") << 1 << QStringLiteral("ЖК (HD44780) индикатор");
    QTest::newRow("help") << 2 << QStringLiteral(" Справка  ");
}

// Each tab lies whole in the bar, wider than its text, with no scroll buttons in sight: too wide a
// font pushes the last tab behind them.
void PlainSystemTest::tabsFitTheTabBar() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QTabBar* bar = m_ui.PageControl1->tabBar();
    QCOMPARE(bar->count(), 3);
    QCOMPARE(bar->tabText(index), text);
    const QString place = OutsideItsParents(bar);
    QVERIFY2(place.isEmpty(), qPrintable(place));
    const QRect tab = bar->tabRect(index);
    QVERIFY2(bar->rect().contains(tab),
             qPrintable(QStringLiteral("tab \"%1\" at %2 lies outside the tab bar (0,0 %3x%4, "
                                       "font %5)")
                            .arg(text, Describe(tab))
                            .arg(bar->width())
                            .arg(bar->height())
                            .arg(QFontInfo(bar->font()).family())));
    const int textWidth = TextWidth(bar->fontMetrics(), text);
    QVERIFY2(tab.width() > textWidth,
             qPrintable(QStringLiteral("tab \"%1\" is %2 pixels wide, its text %3")
                            .arg(text)
                            .arg(tab.width())
                            .arg(textWidth)));
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
        QVERIFY2(!arrow->isVisible(), "the tab bar shows its scroll buttons");
    }
}

void PlainSystemTest::textsShowWhole_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, int page, const QString& text) {
        QTest::newRow(name) << page << QString::fromLatin1(name) << text;
    };
    row("Label1", 0, QStringLiteral("a   b   c   d    e    f    g    ."));
    row("LabeledEdit1Label", 0, QStringLiteral("Общ. катод"));
    row("LabeledEdit2Label", 0, QStringLiteral("Общ. анод"));
    // Binary, the longest of the three number systems; all segments out after a tick.
    row("LabeledEdit1", 0, QStringLiteral("00000000"));
    row("LabeledEdit2", 0, QStringLiteral("11111111"));
    row("RadioGroup1", 0, QStringLiteral("Система исчисления"));
    row("RadioGroup1Item0", 0, QStringLiteral("Двоичная"));
    row("RadioGroup1Item1", 0, QStringLiteral("Десятичная"));
    row("RadioGroup1Item2", 0, QStringLiteral("Шестнад-чная"));
    row("LabeledEdit3Label", 1, QStringLiteral("Набор символов ЖКИ"));
    row("Label2", 1, QStringLiteral("Символов"));
    row("Label3", 1, QStringLiteral("Дополнительные"));
    row("Label4", 1, QStringLiteral("символы"));
}

void PlainSystemTest::textsShowWhole() {
    QFETCH(int, page);
    QFETCH(QString, widget);
    QFETCH(QString, text);
    m_ui.PageControl1->setCurrentIndex(page);
    m_form->Timer1Timer();
    auto* target = Child<QWidget>(m_form.get(), widget);
    QVERIFY(target->isVisible());
    QCOMPARE(ShownText(target), text);
    const QString place = OutsideItsParents(target);
    QVERIFY2(place.isEmpty(), qPrintable(place));
    const QString cut = TextCut(target, text);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void PlainSystemTest::portBoxesShowEveryBit_data() {
    QTest::addColumn<int>("box");
    for (int i = 0; i < 8; ++i) {
        QTest::addRow("ComboBox%d", i + 1) << i;
    }
    QTest::newRow("ComboBox9") << 8;
}

// Every item of the box, chosen, shows whole in its field; with too wide a font the field
// scrolls the digit half out of sight.
void PlainSystemTest::portBoxesShowEveryBit() {
    QFETCH(int, box);
    QComboBox* target = box < 8 ? m_ui.ComboBox[static_cast<std::size_t>(box)] : m_ui.ComboBox9;
    m_ui.PageControl1->setCurrentIndex(box < 8 ? 0 : 1);
    const QString place = OutsideItsParents(target);
    QVERIFY2(place.isEmpty(), qPrintable(place));
    QStringList items;
    if (box < 8) {
        for (const char* item : rules::kPortItems) {
            items << QString::fromLatin1(item);
        }
    } else {
        for (const char* item : rules::kLengthItems) {
            items << QString::fromLatin1(item);
        }
    }
    QCOMPARE(target->count(), items.size());
    QLineEdit* field = target->lineEdit();
    QVERIFY(field != nullptr);
    QVERIFY2(target->rect().contains(field->geometry()), qPrintable(Describe(field->geometry())));
    for (int i = 0; i < items.size(); ++i) {
        target->setCurrentIndex(i);
        QCOMPARE(field->text(), items[i]);
        const QString cut = TextCutInEdit(field, items[i]);
        QVERIFY2(cut.isEmpty(), qPrintable(target->objectName() + QStringLiteral(": ") + cut));
    }
}

void PlainSystemTest::segmentLettersStandOverTheirBoxes_data() {
    QTest::addColumn<QString>("letter");
    for (const char* letter : {"a", "b", "c", "d", "e", "f", "g"}) {
        QTest::newRow(letter) << QString::fromLatin1(letter);
    }
    QTest::newRow("dot") << QStringLiteral(".");
}

// Each letter of Label1 names the box under it: the middle of its ink lies over the box, and
// all of it within the label. A wider font moves the later letters over the wrong boxes and
// past the label's end, out of sight.
void PlainSystemTest::segmentLettersStandOverTheirBoxes() {
    QFETCH(QString, letter);
    const QLabel* label = m_ui.Label1;
    const QString text = label->text();
    const int at = static_cast<int>(text.indexOf(letter));
    QVERIFY(at >= 0);
    const int flag = letter == QStringLiteral(".") ? 7 : rules::FlagOfLetter(letter[0].toLatin1());
    const QComboBox* box = m_ui.ComboBox[static_cast<std::size_t>(flag)];
    const QFontMetrics metrics = label->fontMetrics();
    const QRect ink = metrics.boundingRect(letter[0]).translated(
        label->x() + label->contentsRect().x() + metrics.horizontalAdvance(text.left(at)), 0);
    const int middle = (ink.left() + ink.right()) / 2;
    QVERIFY2(middle >= box->x() && middle <= box->geometry().right(),
             qPrintable(QStringLiteral("\"%1\" spans x %2 to %3, its box %4 x %5 to %6 (font %7)")
                            .arg(letter)
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(box->objectName())
                            .arg(box->x())
                            .arg(box->geometry().right())
                            .arg(QFontInfo(label->font()).family())));
    QVERIFY2(ink.right() <= label->geometry().right(),
             qPrintable(QStringLiteral("\"%1\" ends at x %2, past the label's end at %3 (font %4)")
                            .arg(letter)
                            .arg(ink.right())
                            .arg(label->geometry().right())
                            .arg(QFontInfo(label->font()).family())));
}

// The field under the extra symbols shows each code whole.
void PlainSystemTest::pickedCodesShowWhole() {
    m_ui.PageControl1->setCurrentIndex(1);
    const QString place = OutsideItsParents(m_ui.Edit1);
    QVERIFY2(place.isEmpty(), qPrintable(place));
    for (int cell = 0; cell < rules::kSymbolCount; ++cell) {
        const QPoint centre((cell % rules::kColumns) * rules::kCellWidth + rules::kCellWidth / 2,
                            (cell / rules::kColumns) * rules::kCellHeight + rules::kCellHeight / 2);
        m_form->Image2Click(centre);
        const QString expected =
            QStringLiteral(" 0x") +
            QStringLiteral("%1")
                .arg(rules::kSymbolCodes[static_cast<std::size_t>(cell)], 2, 16, QLatin1Char('0'))
                .toUpper();
        QCOMPARE(m_ui.Edit1->text(), expected);
        const QString cut = TextCutInEdit(m_ui.Edit1, expected);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
}

// The help is written in lines that the box holds: none wraps, and all of them fit its height.
void PlainSystemTest::helpLinesShowWhole() {
    m_ui.PageControl1->setCurrentIndex(2);
    QTextEdit* box = m_ui.RichEdit1;
    const QString place = OutsideItsParents(box);
    QVERIFY2(place.isEmpty(), qPrintable(place));
    QTextDocument* document = box->document();
    const qreal height = document->size().height(); // lays the whole text out
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QVERIFY2(block.layout()->lineCount() <= 1,
                 qPrintable(QStringLiteral("\"%1\" wraps into %2 lines (font %3)")
                                .arg(block.text())
                                .arg(block.layout()->lineCount())
                                .arg(QFontInfo(box->font()).family())));
    }
    QVERIFY2(height <= box->viewport()->height(),
             qPrintable(QStringLiteral("the help is %1 pixels high, its box %2")
                            .arg(height)
                            .arg(box->viewport()->height())));
}

QTEST_MAIN(PlainSystemTest)
#include "PlainSystemTest.moc"
