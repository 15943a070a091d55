/*
 * Drives the converter window through its real widgets and checks what a user or a screen reader
 * would get from it. Mouse input reaches the drawn digit and flips the form's segment flags. A
 * timer tick then combines those flags with the bit chosen in each port box and writes two
 * complementary numbers to the output edits. Each test builds its own form, so no state passes
 * between tests and they can run in any sequence. Most tests call the tick handler directly to get
 * a result at a known moment, while the minimised-window test waits for the real timer.
 */
#include "FormFixture.h"
#include "TestTables.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

using namespace codeconv;

namespace {

// Checks every pixel of the digit: outlines black, fills by flag, white elsewhere.
void VerifyDigit(const QImage& image, const SegmentFlags& lit) {
    // A failed check here returns from this helper only: the failure is recorded, but the calling
    // test goes on. Returning on a wrong size also keeps the loops below from reading pixels
    // outside the image.
    QCOMPARE(image.size(), QSize(rules::kDigitWidth, rules::kDigitHeight));
    for (int y = 0; y < rules::kDigitHeight; ++y) {
        for (int x = 0; x < rules::kDigitWidth; ++x) {
            QRgb expected = rules::kWhiteRgb;
            // There is no break after a hit, so where rectangles overlap the later segment decides
            // the expected colour, as if the segments were painted in table order. The index f
            // also selects the flag, so the table and the flags must share one order.
            for (std::size_t f = 0; f < rules::kSegments.size(); ++f) {
                const rules::Covered& r = rules::kSegments[f];
                // Both corners belong to the rectangle, which is why only strictly smaller or
                // larger coordinates are passed over.
                if (x < r.x1 || x > r.x2 || y < r.y1 || y > r.y2) {
                    continue;
                }
                const bool edge = x == r.x1 || x == r.x2 || y == r.y1 || y == r.y2;
                // An unlit segment still has its black outline; only its inside falls back to
                // white.
                expected = edge ? rules::kBlackRgb : (lit[f] ? rules::kLitRgb : rules::kWhiteRgb);
            }
            if (image.pixel(x, y) != expected) {
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixel(x, y), 0, 16)));
            }
        }
    }
}

// Lets one table column describe captions, edit contents and group titles alike by trying one
// widget type after another. Any type not handled gives an empty string, so for such a widget an
// empty expectation says nothing about its contents. The help text, for instance, is compared
// separately in helpText().
QString Text(QObject* object) {
    if (auto* label = qobject_cast<QLabel*>(object)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        return edit->text();
    }
    if (auto* box = qobject_cast<QComboBox*>(object)) {
        return box->currentText();
    }
    if (auto* group = qobject_cast<QGroupBox*>(object)) {
        return group->title();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        return button->text();
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Renaming one of such a pair without the
// other cuts the test off from its rows.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void tabOrder();
    void componentList();
    void helpText();
    void formCreateRunsOnFirstActivationOnly();
    void clicksToggleSegments_data();
    void clicksToggleSegments();
    void doubleClickTogglesOnce();
    void pressReleasedOutsideIsNoClick();
    void tickOutputs_data();
    void tickOutputs();
    void sharedAndKeptBits();
    void boxWithoutSelectionKeepsItsBit();
    void nonBoxComponentIsSkipped();
    void selectionSurvivesTicksInDecimalAndHex();
    void binaryRewritesEveryTick();
    void typedOutputIsReplacedAtNextTick();
    void helpPageLeavesOutputs();
    void timerRunsWhileMinimised();
    void accessibleNames();
    void accessibleSegmentsAndSymbols();
};

// Checks the state right after construction, before the window is shown: position, fixed size,
// title bar buttons and page captions.
void WindowTest::window() {
    TForm1 form;
    const Ui ui(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Конвертор"));
    QCOMPARE(form.size(), QSize(425, 225));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.pos(), QPoint(275, 166));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form.font().pixelSize(), 11);
    // The form's own font is plain and the page control's is bold. The controls() test relies on
    // the latter, since it expects bold type in each widget it looks up.
    QVERIFY(!form.font().bold());

    QCOMPARE(ui.PageControl1->geometry(), QRect(0, 0, 425, 225));
    QVERIFY(ui.PageControl1->font().bold());
    QCOMPARE(ui.PageControl1->currentIndex(), 0);
    const QStringList captions{QStringLiteral("Семисегментный индикатор"),
                               QStringLiteral("ЖК (HD44780) индикатор"),
                               QStringLiteral(" Справка  ")};
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(ui.PageControl1->tabText(i), captions[i]);
    }
    QCOMPARE(ui.Timer1->interval(), 100);
    // The timer already runs before the window is shown, so a test that must not be disturbed by
    // ticks has to stop it first.
    QVERIFY(ui.Timer1->isActive());
}

// Rows give the object name, the geometry relative to the parent widget and the text. The start
// texts of the port boxes follow the letters above them from left to right, not the box numbers:
// ComboBox5 stands second, at x 167, and starts at 1, while ComboBox2 stands at x 342 and starts
// at 6.
void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    auto row = [](const char* name, QRect geometry, const QString& text) {
        QTest::newRow(name) << QString::fromLatin1(name) << geometry << text;
    };
    row("Image1", {0, 0, 129, 193}, {});
    row("Label1", {132, 0, 272, 31}, QStringLiteral("a   b   c   d    e    f    g    ."));
    row("RadioGroup1", {144, 88, 141, 97}, QStringLiteral("Система исчисления"));
    // An empty rectangle marks a widget whose placement is not checked, here the three radio
    // buttons inside the group.
    row("RadioGroup1Item0", {}, QStringLiteral("Двоичная"));
    row("RadioGroup1Item1", {}, QStringLiteral("Десятичная"));
    row("RadioGroup1Item2", {}, QStringLiteral("Шестнад-чная"));
    row("ComboBox1", {132, 40, 32, 21}, "0");
    row("ComboBox2", {342, 40, 32, 21}, "6");
    row("ComboBox3", {237, 40, 32, 21}, "3");
    row("ComboBox4", {307, 40, 32, 21}, "5");
    row("ComboBox5", {167, 40, 32, 21}, "1");
    row("ComboBox6", {272, 40, 32, 21}, "4");
    row("ComboBox7", {202, 40, 32, 21}, "2");
    row("ComboBox8", {377, 40, 33, 21}, "7");
    row("LabeledEdit1", {321, 104, 64, 21}, {});
    row("LabeledEdit1Label", {321, 88, 69, 13}, QStringLiteral("Общ. катод"));
    row("LabeledEdit2", {321, 160, 63, 21}, {});
    row("LabeledEdit2Label", {321, 144, 63, 13}, QStringLiteral("Общ. анод"));
    row("LabeledEdit3", {4, 24, 181, 21}, {});
    row("LabeledEdit3Label", {4, 8, 133, 13}, QStringLiteral("Набор символов ЖКИ"));
    row("Label2", {208, 8, 60, 13}, QStringLiteral("Символов"));
    row("ComboBox9", {200, 24, 81, 21}, "8");
    row("Memo1", {4, 60, 277, 129}, {});
    row("Label3", {299, 8, 103, 13}, QStringLiteral("Дополнительные"));
    row("Label4", {324, 20, 54, 13}, QStringLiteral("символы"));
    row("Image2", {294, 38, 115, 126}, {});
    row("Edit1", {329, 168, 44, 21}, {});
    row("RichEdit1", {55, 10, 302, 176}, {});
}

void WindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    TForm1 form;

    const Ui ui(&form);
    // Lookup goes by object name, so renaming a widget in the form breaks its row here even if
    // nothing else changes.
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    if (!geometry.isNull()) {
        QCOMPARE(widget->geometry(), geometry);
    }
    QCOMPARE(Text(widget), text);
    // The form is not shown, so this asks whether the widget would appear along with it. Widgets
    // on pages that are not current would not, hence only direct children of the first page must
    // pass the visibility check.
    QVERIFY(widget->isVisibleTo(&form) || widget->parentWidget() != ui.TabSheet1);
    QCOMPARE(widget->isEnabled(), name != QLatin1String("RichEdit1"));
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        QVERIFY(box->isEditable());
        // Without this policy, pressing Return on typed text would add it to the list and shift
        // the meaning of an index, which stands for a port bit.
        QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
        if (name != QLatin1String("ComboBox9")) {
            QCOMPARE(box->count(), 8);
            QCOMPARE(box->toolTip(), QStringLiteral("Номер порта"));
        }
    }
    if (name == QLatin1String("Label1")) {
        QCOMPARE(widget->font().pixelSize(), 27);
        QVERIFY(widget->font().bold());
        QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    } else {
        QVERIFY(widget->font().bold());
    }
}

// Tab visits the port boxes in the order of the segment flags, not from left to right: after the
// box of a comes that of g, and b follows only as the fifth. The other radio buttons are no stops,
// as one Tab from the first button leads straight to a box.
void WindowTest::tabOrder() {
    auto form = ShownForm();
    const Ui ui(form.get());
    // The control that holds the focus after each Tab press, starting from the first.
    auto walk = [&](QList<QWidget*> expected) {
        expected.first()->setFocus();
        for (QWidget* next : expected.mid(1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            // The focus may rest on an inner child of a control, so the search climbs through the
            // parents until it meets the expected control, the form or the end of the chain. Only
            // the first of these counts as success.
            while (focused && focused != next && focused != form.get()) {
                focused = focused->parentWidget();
            }
            QVERIFY2(focused == next, qPrintable(next->objectName()));
        }
    };
    ui.RadioGroup1->button(0)->setFocus();
    walk({ui.RadioGroup1->button(0), ui.ComboBox[0], ui.ComboBox[1], ui.ComboBox[2], ui.ComboBox[3],
          ui.ComboBox[4], ui.ComboBox[5], ui.ComboBox[6], ui.ComboBox[7], ui.LabeledEdit1,
          ui.LabeledEdit2});
    // Widgets on a hidden page cannot take the keyboard focus, so the page has to be switched
    // before the second walk starts.
    ui.PageControl1->setCurrentIndex(1);
    walk({ui.Memo1, ui.ComboBox9, ui.Edit1, ui.LabeledEdit3});
    QCOMPARE(ui.Image1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ui.Image2->focusPolicy(), Qt::NoFocus);
}

// Position matters in this list, not just membership. The port boxes ComboBox1 to ComboBox8 take
// indexes 5 to 12, and nonBoxComponentIsSkipped() shows that replacing the entry at index 5 cuts
// segment a off from its bit. Inserting a component ahead of them would move all eight.
void WindowTest::componentList() {
    TForm1 form;
    QStringList names;
    for (QObject* component : form.Components()) {
        names << component->objectName();
    }
    const QStringList expected{
        "PageControl1", "TabSheet1",    "Image1",       "Label1",    "RadioGroup1", "ComboBox1",
        "ComboBox2",    "ComboBox3",    "ComboBox4",    "ComboBox5", "ComboBox6",   "ComboBox7",
        "ComboBox8",    "LabeledEdit1", "LabeledEdit2", "TabSheet2", "Label2",      "Image2",
        "Label3",       "Label4",       "Memo1",        "ComboBox9", "Edit1",       "LabeledEdit3",
        "TabSheet3",    "RichEdit1",    "XPManifest1",  "Timer1"};
    QCOMPARE(names, expected);
}

// Compares the text line by line, including the leading spaces of the two headings. The empty last
// entry stands for a line break at the very end of the text.
void WindowTest::helpText() {
    TForm1 form;
    const Ui ui(&form);
    const QStringList lines = ui.RichEdit1->toPlainText().split(QLatin1Char('\n'));
    const QStringList expected{
        QString(16, QLatin1Char(' ')) + QStringLiteral("Семисегментный индикатор."),
        QStringLiteral("1) Задайте номер порта для каждого сегмента."),
        QStringLiteral("2) Установите систему исчисления."),
        QStringLiteral("3) Кликая на сегменты задайте нужный символ."),
        QString(),
        QString(19, QLatin1Char(' ')) + QStringLiteral("ЖК (HD44780) индикатор."),
        QStringLiteral("1) Выберите количество символов в строке."),
        QStringLiteral("2) В окне ") + QLatin1Char('"') + QStringLiteral("Набор символов ЖКИ") +
            QLatin1Char('"') + QStringLiteral(" введите необ-"),
        QStringLiteral("ходимые слова или буквы."),
        QStringLiteral("3) Если нужно кликните на дополнительный сим-"),
        QStringLiteral("вол. Внизу в окне появится его код."),
        QString(),
    };
    QCOMPARE(lines, expected);
    QVERIFY(!ui.RichEdit1->isEnabled());
}

void WindowTest::formCreateRunsOnFirstActivationOnly() {
    TForm1 form;
    const Ui ui(&form);
    // Stopped so that no tick can run during the waiting and the window changes below.
    ui.Timer1->stop();
    QVERIFY(ui.Image1->bitmap().isNull()); // nothing drawn before the first activation
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.LitColor, QColor(0, 180, 0));
    VerifyDigit(ui.Image1->bitmap(), {});

    // Lighting a leaves a mark: if a later activation drew the start picture again, the bar would
    // turn white and the final check would fail.
    Click(ui.Image1, {50, 20});
    // Later activations (returning from another window, restoring) must not redraw it unlit.
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &deactivate);
    QApplication::sendEvent(&form, &activate);
    form.showMinimized();
    form.showNormal();
    // Sent by hand once more, so that an activation arrives after restoring even if the platform
    // does not report one.
    QApplication::sendEvent(&form, &activate);
    VerifyDigit(ui.Image1->bitmap(), {1, 0, 0, 0, 0, 0, 0, 0});
}

// The flag column holds the index of the segment expected to toggle, or -1 for a miss. The top bar
// rows fix its borders: its left column and top row do not react, while its bottom-right pixel
// does. Changing a comparison from strict to inclusive in the hit test would show up here.
void WindowTest::clicksToggleSegments_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("flag");
    QTest::newRow("top bar") << QPoint(50, 20) << 0;
    QTest::newRow("top bar bottom-right pixel") << QPoint(80, 28) << 0;
    QTest::newRow("top bar left column") << QPoint(26, 20) << -1;
    QTest::newRow("top bar top row") << QPoint(50, 12) << -1;
    QTest::newRow("gap") << QPoint(23, 20) << -1;
    QTest::newRow("beside the digit") << QPoint(115, 100) << -1;
    QTest::newRow("middle bar") << QPoint(27, 93) << 1;
    QTest::newRow("bottom bar") << QPoint(60, 180) << 2;
    QTest::newRow("upper-left bar") << QPoint(12, 60) << 3;
    QTest::newRow("upper-right bar") << QPoint(95, 40) << 4;
    QTest::newRow("lower-left bar") << QPoint(20, 172) << 5;
    QTest::newRow("lower-right bar") << QPoint(95, 150) << 6;
    QTest::newRow("dot") << QPoint(110, 175) << 7;
}

// Clicks the same point twice and checks flags and picture each time, so a flag that changes
// without a redraw is noticed. For a miss, the expected flags stay at zero throughout.
void WindowTest::clicksToggleSegments() {
    QFETCH(QPoint, point);
    QFETCH(int, flag);
    auto form = ShownForm();
    const Ui ui(form.get());
    SegmentFlags expected{};
    if (flag >= 0) {
        expected[static_cast<std::size_t>(flag)] = 1;
    }
    Click(ui.Image1, point);
    QCOMPARE(form->SegmentLit, expected);
    VerifyDigit(ui.Image1->bitmap(), expected);

    Click(ui.Image1, point);
    QCOMPARE(form->SegmentLit, SegmentFlags{});
    VerifyDigit(ui.Image1->bitmap(), {});
}

// A double click must count as one toggle, unlike two separate clicks: a second toggle would leave
// the dot dark again.
void WindowTest::doubleClickTogglesOnce() {
    auto form = ShownForm();
    const Ui ui(form.get());
    DoubleClick(ui.Image1, {110, 175});
    QCOMPARE(form->SegmentLit, (SegmentFlags{0, 0, 0, 0, 0, 0, 0, 1}));
    VerifyDigit(ui.Image1->bitmap(), form->SegmentLit);
}

// Sends the events to the window rather than to the image, so Qt itself decides which widget
// receives them. The image is 129 pixels wide, so the release at x 200 falls outside it although
// the press hit segment a.
void WindowTest::pressReleasedOutsideIsNoClick() {
    auto form = ShownForm();
    const Ui ui(form.get());
    QWindow* window = form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(ui.Image1, {50, 20}));
    QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(ui.Image1, {200, 20}));
    QCOMPARE(form->SegmentLit, SegmentFlags{});
    // A right-button click is no click either.
    QTest::mouseClick(window, Qt::RightButton, {}, InWindow(ui.Image1, {50, 20}));
    QCOMPARE(form->SegmentLit, SegmentFlags{});
}

// The anode value is the cathode value with all eight bits inverted, so each pair adds up to 255.
// The clicks named zero light a to f, which own bits 0 to 5 at the start: 1+2+4+8+16+32 = 63, or
// 0x3F, against 192, or 0xC0. Binary is padded to eight digits and hexadecimal to two, decimal is
// not padded.
void WindowTest::tickOutputs_data() {
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("cathode");
    QTest::addColumn<QString>("anode");

    const QList<QPoint> none;
    const QList<QPoint> top{{50, 20}};
    const QList<QPoint> zero{{50, 20}, {95, 40}, {95, 150}, {60, 180}, {12, 150}, {12, 60}};
    const QList<QPoint> all = zero + QList<QPoint>{{50, 100}, {110, 175}};
    QTest::newRow("start binary") << none << 0 << "00000000"
                                  << "11111111";
    QTest::newRow("start decimal") << none << 1 << "0"
                                   << "255";
    QTest::newRow("start hex") << none << 2 << "0x00"
                               << "0xFF";
    QTest::newRow("a binary") << top << 0 << "00000001"
                              << "11111110";
    QTest::newRow("a decimal") << top << 1 << "1"
                               << "254";
    QTest::newRow("a hex") << top << 2 << "0x01"
                           << "0xFE";
    QTest::newRow("zero binary") << zero << 0 << "00111111"
                                 << "11000000";
    QTest::newRow("zero decimal") << zero << 1 << "63"
                                  << "192";
    QTest::newRow("zero hex") << zero << 2 << "0x3F"
                              << "0xC0";
    QTest::newRow("all binary") << all << 0 << "11111111"
                                << "00000000";
    QTest::newRow("all decimal") << all << 1 << "255"
                                 << "0";
    QTest::newRow("all hex") << all << 2 << "0xFF"
                             << "0x00";
}

void WindowTest::tickOutputs() {
    QFETCH(QList<QPoint>, clicks);
    QFETCH(int, system);
    QFETCH(QString, cathode);
    QFETCH(QString, anode);

    auto form = ShownForm();

    const Ui ui(form.get());
    // The outputs stay empty until the first tick, so the values compared below come from a tick
    // and not from construction.
    QVERIFY(ui.LabeledEdit1->text().isEmpty());
    for (QPoint p : clicks) {
        Click(ui.Image1, p);
    }
    QTest::mouseClick(ui.RadioGroup1->button(system), Qt::LeftButton);
    // Calling the handler directly makes the tick finish before the next line, with no waiting for
    // the interval.
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), cathode);
    QCOMPARE(ui.LabeledEdit2->text(), anode);
}

// The port value lives on from tick to tick. Each tick overwrites only the bits that some box
// names, one segment after another in flag order, so an unnamed bit keeps its old value and a bit
// named twice gets the value of the later segment.
void WindowTest::sharedAndKeptBits() {
    auto form = ShownForm();
    const Ui ui(form.get());
    ui.RadioGroup1->setItemIndex(2);
    Click(ui.Image1, {50, 20}); // a lit, on bit 0
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("0x01"));

    // a moves to bit 6, which g (unlit) also drives: g decides bit 6, bit 0 keeps its 1.
    ui.ComboBox[0]->setCurrentIndex(6);
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("0x01"));

    // g moves to bit 0 as well; now a and g both name bit 0 and g, processed later, wins.
    ui.ComboBox[0]->setCurrentIndex(0);
    ui.ComboBox[1]->setCurrentIndex(0);
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("0x00"));
}

// A box without a selected item has no bit to write, so its segment drops out of the update and
// the old bit stays, even when the segment changes. Selecting an item again lets the next tick
// catch up with the flag.
void WindowTest::boxWithoutSelectionKeepsItsBit() {
    auto form = ShownForm();
    const Ui ui(form.get());
    Click(ui.Image1, {50, 20});
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("00000001"));

    // Typed text that matches no item selects nothing; typing is never added as an item.
    QComboBox* box = ui.ComboBox[0];
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("9"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(SelectedItem(box), -1);
    QCOMPARE(box->count(), 8);
    Click(ui.Image1, {50, 20}); // a goes dark, but its box names no bit
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("00000001"));

    // Typing an item's text selects that item again.
    box->lineEdit()->selectAll();
    // No Return follows this time: the matching text alone has to bring the selection back.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("0"));
    QCOMPARE(SelectedItem(box), 0);
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("00000000"));
}

// An entry in the component list that is not a combo box must be passed over without stopping the
// rest. Both a and b are lit, but only b still has a box, so bit 1 is set and bit 0 stays 0.
void WindowTest::nonBoxComponentIsSkipped() {
    auto form = ShownForm();
    const Ui ui(form.get());
    QObject stranger;
    form->Components()[5] = &stranger; // where ComboBox1, the box of a, stands
    Click(ui.Image1, {50, 20});
    Click(ui.Image1, {95, 40});
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("00000010"));
}

// Setting the text of a line edit drops its selection. In these two systems a tick must therefore
// leave an output alone when it already shows the right value, or a user could not select and copy
// it between ticks.
void WindowTest::selectionSurvivesTicksInDecimalAndHex() {
    for (int system : {1, 2}) {
        auto form = ShownForm();
        const Ui ui(form.get());
        ui.RadioGroup1->setItemIndex(system);
        form->Timer1Timer();
        ui.LabeledEdit1->selectAll();
        form->Timer1Timer();
        form->Timer1Timer();
        QVERIFY(ui.LabeledEdit1->hasSelectedText());
        QCOMPARE(ui.LabeledEdit1->selectedText(), ui.LabeledEdit1->text());
    }
}

// Binary differs from the other two systems: the text is set again at each tick even if it is
// unchanged, which clears the selection.
void WindowTest::binaryRewritesEveryTick() {
    auto form = ShownForm();
    const Ui ui(form.get());
    form->Timer1Timer();
    ui.LabeledEdit1->selectAll();
    form->Timer1Timer();
    QVERIFY(!ui.LabeledEdit1->hasSelectedText());
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("00000000"));
    // A moved cursor, or an edit undone by hand, is put back as a rewrite leaves it.
    ui.LabeledEdit1->setCursorPosition(2);
    form->Timer1Timer();
    // Setting the text puts the cursor at its end, which is 8 for eight digits.
    QCOMPARE(ui.LabeledEdit1->cursorPosition(), 8);
    QTest::keyClick(ui.LabeledEdit1, Qt::Key_Backspace);
    // The backspace removes the last 0 and this puts it back, so the text is the same as before
    // but the edit now has undo history and counts as modified. Comparing texts alone would miss
    // that; the tick must still reset both.
    QTest::keyClicks(ui.LabeledEdit1, QStringLiteral("0"));
    form->Timer1Timer();
    QVERIFY(!ui.LabeledEdit1->isUndoAvailable());
    QVERIFY(!ui.LabeledEdit1->isModified());
}

// Complements the selection test: a tick may skip writing only by looking at what the edit shows
// now. If it compared with the last value it had computed, typed text would stay for as long as
// the segments do not change.
void WindowTest::typedOutputIsReplacedAtNextTick() {
    for (int system : {0, 1, 2}) {
        auto form = ShownForm();
        const Ui ui(form.get());
        ui.RadioGroup1->setItemIndex(system);
        form->Timer1Timer();
        const QString cathode = ui.LabeledEdit1->text();
        const QString anode = ui.LabeledEdit2->text();
        QTest::keyClicks(ui.LabeledEdit1, QStringLiteral("typed"));
        QTest::keyClicks(ui.LabeledEdit2, QStringLiteral("42"));
        form->Timer1Timer();
        QCOMPARE(ui.LabeledEdit1->text(), cathode);
        QCOMPARE(ui.LabeledEdit2->text(), anode);
    }
}

void WindowTest::helpPageLeavesOutputs() {
    auto form = ShownForm();
    const Ui ui(form.get());
    form->Timer1Timer();
    ui.PageControl1->setCurrentIndex(2);
    // Setting the flag directly gives the tick something new to write. With the help page in front
    // neither edit may change, so the anode output keeps 11111111 instead of turning into
    // 11111110.
    form->SegmentLit[0] = 1;
    ui.LabeledEdit1->setText(QStringLiteral("kept"));
    form->Timer1Timer();
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("kept"));
    QCOMPARE(ui.LabeledEdit2->text(), QStringLiteral("11111111"));
    ui.PageControl1->setCurrentIndex(0);
    form->Timer1Timer();
    // Back on the first page, the next tick picks up the flag set in the meantime, so the change
    // was delayed and not lost.
    QCOMPARE(ui.LabeledEdit1->text(), QStringLiteral("00000001"));
}

// Ticks must not depend on the window being visible. The limit of 2000 ms leaves room for about
// twenty intervals of 100 ms, so a slow machine does not fail the test.
void WindowTest::timerRunsWhileMinimised() {
    TForm1 form;
    const Ui ui(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.showMinimized();
    QVERIFY(ui.Timer1->isActive());
    // The real timer fills the outputs without any help from the test.
    QTRY_COMPARE_WITH_TIMEOUT(ui.LabeledEdit1->text(), QStringLiteral("00000000"), 2000);
}

// Checks what assistive tools are told about controls whose captions are separate labels. The
// eight port boxes have no caption of their own, so their descriptions must name the segment.
void WindowTest::accessibleNames() {
    TForm1 form;
    const Ui ui(&form);
    const QList<QPair<QWidget*, QString>> expected{
        {ui.LabeledEdit1, QStringLiteral("Общ. катод")},
        {ui.LabeledEdit2, QStringLiteral("Общ. анод")},
        {ui.LabeledEdit3, QStringLiteral("Набор символов ЖКИ")},
        {ui.RadioGroup1, QStringLiteral("Система исчисления")},
        {ui.Memo1, QStringLiteral("Коды: Набор символов ЖКИ")},
        {ui.Edit1, QStringLiteral("Код: Дополнительные символы")},
    };
    for (const auto& [widget, name] : expected) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }
    // Combo boxes name their value, so their label travels as the description.
    const QList<QPair<QComboBox*, QString>> boxes{
        {ui.ComboBox9, QStringLiteral("Символов")},
        {ui.ComboBox[0], QStringLiteral("Бит порта: Сегмент a")},
        {ui.ComboBox[4], QStringLiteral("Бит порта: Сегмент b")},
        {ui.ComboBox[7], QStringLiteral("Бит порта: Точка")},
    };
    for (const auto& [box, name] : boxes) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Description), name);
    }
    // The label of the line-length box is tied to it for screen readers.
    QAccessibleInterface* lengthBox = QAccessible::queryAccessibleInterface(ui.ComboBox9);
    // Each relation pairs an interface with the kind of link. The interface must lead back to the
    // very label widget, so a label with the same text would not do.
    const auto labels = lengthBox->relations(QAccessible::Label);
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const auto& relation) {
        return relation.first->object() == ui.Label2;
    }));
}

// The digit and the symbol picture are each one widget, so their parts exist for a screen reader
// only as accessible children. These follow the alphabet and not the flags: child 1 is b, whereas
// flag 1 belongs to g.
void WindowTest::accessibleSegmentsAndSymbols() {
    auto form = ShownForm();
    const Ui ui(form.get());
    QAccessibleInterface* digit = QAccessible::queryAccessibleInterface(ui.Image1);
    QCOMPARE(digit->childCount(), 8);
    QCOMPARE(digit->child(0)->text(QAccessible::Name), QStringLiteral("Сегмент a"));
    QCOMPARE(digit->child(1)->text(QAccessible::Name), QStringLiteral("Сегмент b"));
    QCOMPARE(digit->child(7)->text(QAccessible::Name), QStringLiteral("Точка"));
    QVERIFY(!digit->child(1)->state().checked);
    Click(ui.Image1, {95, 40}); // b, the upper-right bar
    QVERIFY(digit->child(1)->state().checked);
    // The child under a point is the segment drawn there.
    const QPoint dot = ui.Image1->mapToGlobal(QPoint(110, 175));
    // Compares pointers, so both calls must return the same child object and not two equal ones.
    QCOMPARE(digit->childAt(dot.x(), dot.y()), digit->child(7));

    QAccessibleInterface* symbols = QAccessible::queryAccessibleInterface(ui.Image2);
    QCOMPARE(symbols->childCount(), 30);
    QCOMPARE(symbols->child(0)->text(QAccessible::Name), QStringLiteral("Символ 0x7B"));
    // The codes are not consecutive: counting up from 0x7B would give 0x98 for the last of 30
    // symbols. A code therefore cannot be worked out from the child index alone.
    QCOMPARE(symbols->child(29)->text(QAccessible::Name), QStringLiteral("Символ 0xFF"));
}

// Supplies main() with the application object that widgets need. The generated file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
