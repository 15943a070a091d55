/*
 * Drives a live TForm1 through mouse and key events and checks what it shows, holds and saves.
 * Before each test or data row, init() makes an empty folder; start() then builds the form on a
 * path inside it, so a test that needs a settings file writes it before start(). A left or middle
 * press on a shape toggles that segment's mask in SegmentCode, while a right press opens Sett,
 * where pick() gives the segment another bit. Widgets are found by object name, so renaming one in
 * the form breaks the lookups here.
 */
#include "TestTables.h"
#include "Unit1.h"
#include "controls/SegmentShape.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using segpick::Masks;
using segpick::SegmentShape;
using segpick::TForm1;

namespace {

using segpick::test::kDefaultFile;
using segpick::test::kInvertedDefaultFile;
using segpick::test::kShapes;

// Indexed by segment, 0 for SA to 7 for SH: 16, 64, 1, 8, 2, 32, 128, 4. The literal codes and
// item numbers in the tests follow from these values, so changing the table means recalculating
// them.
constexpr Masks kInitial = segpick::test::kStartMasks;
// Compared for exact equality with fill() and with grabbed pixels, so a slightly different shade
// fails.
const QColor kRed(segpick::test::kLit.red, segpick::test::kLit.green, segpick::test::kLit.blue);
const QColor kBlack(segpick::test::kDark.red, segpick::test::kDark.green,
                    segpick::test::kDark.blue);

QString ShapeName(int i) {
    return QString::fromLatin1(kShapes[static_cast<std::size_t>(i)].name);
}

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// non-empty bytes also proves that the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The checks need a function that returns void. When one fails it marks the test as failed and
// leaves this helper; by default the calling test carries on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Letters of the shapes that are painted red, e.g. "ACD".
QString litShapes(const TForm1& form) {
    QString lit;
    // Going by index keeps the letters in alphabetical order whatever the order of the presses, so
    // callers can compare plain strings.
    for (int i = 0; i < 8; ++i) {
        const auto* shape = form.findChild<SegmentShape*>(ShapeName(i));
        if (shape->fill() == kRed) {
            lit += QChar('A' + i);
        } else if (shape->fill() != kBlack) {
            // A colour that is neither red nor black must not pass for dark; the question mark
            // makes the comparison with the expected letters fail.
            lit += QChar('?');
        }
    }
    return lit;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls init() and cleanup() around each
// of them, once per row where a slot has a matching _data function. The helpers under private are
// not slots, so they are not run as tests.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithNoSettingsFile();
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void onlyCheckBoxAndSettTakeFocus();
    void tabEntersSettOnTheSelectedItem_data();
    void tabEntersSettOnTheSelectedItem();
    void presses_data();
    void presses();
    void modifiersAndPositionDoNotMatter();
    void shapePaintsExactPixels();
    void invertShowsTheComplement();
    void rightPressOpensSettOnTheSegmentsBit();
    void pickingAnItemAssignsTheBit();
    void assignmentShowsAtTheNextRepaint();
    void leftPressWhileSettShownAssignsNothing();
    void segmentsSharingABitLightTogether();
    void movedBitStaysInTheCode();
    void maskThatIsNoSingleBitSelectsNothing();
    void helpMessage();
    void pictureIsTransparentWithAHint();
    void icon();
    void accessibleNames();
    void loadsSettingsAtCreation();
    void unreadableSettingsKeepTheDefaults();
    void closeSavesTheSettings_data();
    void closeSavesTheSettings();
    void settingsSurviveARestart();
    void configFolderIsMadeOnTheFirstSave();
    void noLocationLoadsAndSavesNothing();

private:
    std::unique_ptr<TForm1> start();
    // With the default position of (-1, -1) the press lands in the centre of the target.
    void pressAt(TForm1& form, QWidget* target, Qt::MouseButton button, bool twice = false,
                 Qt::KeyboardModifiers modifiers = {}, QPoint at = QPoint(-1, -1));
    void press(TForm1& form, const QString& name, Qt::MouseButton button, bool twice = false);
    void pick(TForm1& form, int item);
    static QGroupBox* sett(TForm1& form) { return form.findChild<QGroupBox*>("Sett"); }
    // Gives the item number, or -1 when no item is checked.
    static int selected(TForm1& form) {
        return form.findChild<QButtonGroup*>("SettItems")->checkedId();
    }

    // Held by pointer so that init() can replace it for the next test; destroying a QTemporaryDir
    // deletes the folder with its contents.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Only a path: nothing exists there until a test writes it or a closing form saves to it.
    QString m_path;
};

void WindowTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath("segpick.sav");
}

// The forms are locals of the test functions and are gone by now, so nothing is saved into the
// folder after it is removed.
void WindowTest::cleanup() {
    m_folder.reset();
}

// The form reads its settings while it is constructed, so a file written after this call has no
// effect on it. The path is handed over in the encoding Qt uses for file names.
std::unique_ptr<TForm1> WindowTest::start() {
    auto form = std::make_unique<TForm1>(QFile::encodeName(m_path).toStdString());
    form->show();
    // Mouse events sent to the window need it on screen. QVERIFY cannot be used in a function that
    // returns a value, so a timeout just prints a warning and the test's own checks decide.
    if (!QTest::qWaitForWindowExposed(form.get())) {
        qWarning("window not exposed");
    }
    return form;
}

// Presses go through the window, so Qt's own double-click detection runs.
void WindowTest::pressAt(TForm1& form, QWidget* target, Qt::MouseButton button, bool twice,
                         Qt::KeyboardModifiers modifiers, QPoint at) {
    QVERIFY(target);
    // Only x is tested, so a caller giving its own position must keep x at 0 or more. For SA, 91
    // by 21 pixels, the centre is (45, 10).
    const QPoint local = at.x() < 0 ? target->rect().center() : at;
    // The event goes to the top-level window, so the point must be in its coordinates: (27, 12)
    // inside a widget placed at (155, 260) becomes (182, 272). The form must be an ancestor of the
    // target for mapTo to work.
    const QPoint inWindow = target->mapTo(&form, local);
    if (twice) {
        QTest::mouseDClick(form.windowHandle(), button, modifiers, inWindow);
    } else {
        QTest::mouseClick(form.windowHandle(), button, modifiers, inWindow);
    }
}

// An unknown name gives a null target, which the check in pressAt() reports.
void WindowTest::press(TForm1& form, const QString& name, Qt::MouseButton button, bool twice) {
    pressAt(form, form.findChild<QWidget*>(name), button, twice);
}

// Item n stands for the mask 1 << n, so item 4 means 16. The click goes by position, so Sett must
// already be open, by a right press on a shape, for the item to receive it.
void WindowTest::pick(TForm1& form, int item) {
    pressAt(form, form.findChild<QRadioButton*>(QString("Q%1").arg(item)), Qt::LeftButton);
}

void WindowTest::startsWithNoSettingsFile() {
    const auto form = start();
    QCOMPARE(form->windowTitle(), QString("Сегментер"));
    QCOMPARE(form->size(), QSize(331, 309));
    QCOMPARE(form->pos(), QPoint(124, 142));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Equal limits would mean a window of fixed size; the user must be able to resize it.
    QVERIFY(form->minimumSize() != form->maximumSize());

    // The label shows the code twice, in decimal and as two hexadecimal digits.
    QCOMPARE(form->findChild<QLabel*>("Label1")->text(), QString("0. ,   0x00"));
    QCOMPARE(litShapes(*form), QString());
    QVERIFY(!form->findChild<QCheckBox*>("CheckBox9")->isChecked());
    QCOMPARE(form->findChild<QCheckBox*>("CheckBox9")->text(), QString("Invert"));
    QVERIFY(sett(*form)->isHidden());
    QCOMPARE(sett(*form)->title(), QString("Settings"));
    QCOMPARE(selected(*form), -1);
    QCOMPARE(form->SegmentMask, kInitial);
    // Creating and showing the form must not write the file; saving belongs to closing.
    QVERIFY(!QFile::exists(m_path));
}

void WindowTest::controlsSitWhereTheyBelong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // The shapes come from the shared table, one row each, so a misplaced one is reported under
    // its own name.
    for (const auto& shape : kShapes) {
        QTest::newRow(shape.name) << QString::fromLatin1(shape.name)
                                  << QRect(shape.x, shape.y, shape.width, shape.height);
    }
    QTest::newRow("Label1") << "Label1" << QRect(10, 255, 131, 36);
    QTest::newRow("Image1") << "Image1" << QRect(215, 205, 106, 106);
    QTest::newRow("CheckBox9") << "CheckBox9" << QRect(155, 260, 56, 26);
    QTest::newRow("Sett") << "Sett" << QRect(260, 15, 66, 181);
}

void WindowTest::controlsSitWhereTheyBelong() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    const auto form = start();
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // The window grows from 331 by 309, and the control must neither move nor stretch: positions
    // are absolute, with no layout behind them.
    form->resize(500, 450);
    QCOMPARE(control->geometry(), geometry);
}

void WindowTest::onlyCheckBoxAndSettTakeFocus() {
    const auto form = start();
    QStringList focusable;
    // The search is recursive and includes hidden widgets, so the items are found while Sett is
    // still closed. A focusable child without a name would add an empty string and fail the
    // comparison.
    for (const QWidget* child : form->findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus) {
            focusable << child->objectName();
        }
    }
    focusable.sort();
    QCOMPARE(focusable, (QStringList{"CheckBox9", "Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7"}));

    press(*form, "SA", Qt::RightButton); // Sett must be shown to take the focus
    form->activateWindow();
    // There is no application focus widget while the window is inactive, so the focus checks have
    // to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->findChild<QCheckBox*>("CheckBox9")->setFocus();
    QTest::keyClick(form.get(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget());
    // Tests just that Tab gets into the group; which item it reaches is covered by
    // tabEntersSettOnTheSelectedItem().
    QCOMPARE(QApplication::focusWidget()->parentWidget(), sett(*form));
}

void WindowTest::tabEntersSettOnTheSelectedItem_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("focused");
    const QByteArray initial; // no file: the initial masks
    // The item reached is the bit number of the segment's mask: A has 16, which is 1 << 4, hence
    // Q4.
    QTest::newRow("Tab, A on Q4") << initial << "SA" << Qt::Key_Tab << "Q4";
    QTest::newRow("Tab, C on Q0") << initial << "SC" << Qt::Key_Tab << "Q0";
    QTest::newRow("Tab, G on Q7") << initial << "SG" << Qt::Key_Tab << "Q7";
    QTest::newRow("Shift+Tab, B on Q6") << initial << "SB" << Qt::Key_Backtab << "Q6";
    // A has mask 3 here, two bits at once, so no item matches it and Tab falls back to the first
    // one.
    QTest::newRow("Tab, nothing selected")
        << QByteArray("   3  64   1   8   2  32 128   4\r\nFALSE\r\n") << "SA" << Qt::Key_Tab
        << "Q0";
}

// Entering the group by keyboard changes nothing: a Space on the item reached is a press on
// the selected item. The next Tab leaves the group.
void WindowTest::tabEntersSettOnTheSelectedItem() {
    QFETCH(QByteArray, file);
    QFETCH(QString, segment);
    QFETCH(Qt::Key, key);
    QFETCH(QString, focused);
    // Must come before start(), which loads the file.
    if (!file.isEmpty()) {
        writeAll(m_path, file);
    }
    const auto form = start();
    // Taken from the form rather than from kInitial, because one row starts with masks from a
    // file.
    const Masks masks = form->SegmentMask;
    press(*form, segment, Qt::RightButton);
    const int selectedBefore = selected(*form);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto* checkBox = form->findChild<QCheckBox*>("CheckBox9");
    checkBox->setFocus();

    QTest::keyClick(form.get(), key);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    if (selectedBefore >= 0) { // with nothing selected, Space picks the item reached
        // Picking a different item would close Sett and change a mask; the checks below show that
        // Space on the selected one does neither.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(sett(*form)->isVisible());
        QCOMPARE(form->SegmentMask, masks);
        QCOMPARE(selected(*form), selectedBefore);
    }

    // The whole group counts as one stop, and the check box is the only other one, so the same key
    // comes back to it in either direction.
    QTest::keyClick(form.get(), key);
    QCOMPARE(QApplication::focusWidget(), checkBox);
}

void WindowTest::presses_data() {
    // A script of presses: shape, then L/M/R for the button, doubled for a
    // double click.
    QTest::addColumn<QString>("script");
    // The expected code is the masks of the pressed segments toggled in turn. C E D F G gives 1 +
    // 2 + 8 + 32 + 128 = 171, while a segment pressed twice drops out again.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("lit");
    QTest::addColumn<QString>("label");
    QTest::newRow("left on SA") << "SA:L" << 16 << "A"
                                << "16. ,   0x10";
    QTest::newRow("left on SA twice") << "SA:L SA:L" << 0 << ""
                                      << "0. ,   0x00";
    QTest::newRow("middle on SA") << "SA:M" << 16 << "A"
                                  << "16. ,   0x10";
    QTest::newRow("right on SA") << "SA:R" << 0 << ""
                                 << "0. ,   0x00";
    // Right presses leave the code alone, so B's 64 from the first step is all that remains.
    QTest::newRow("right after left") << "SB:L SB:R SC:R" << 64 << "B"
                                      << "64. ,   0x40";
    QTest::newRow("left double click") << "SA:LL" << 0 << ""
                                       << "0. ,   0x00";
    QTest::newRow("middle double click") << "SH:MM" << 0 << ""
                                         << "0. ,   0x00";
    // Three presses on G in all, an odd number, so its 128 stays set. If the second half of a
    // double click were lost, the result would be 0.
    QTest::newRow("left then double click") << "SG:L SG:LL" << 128 << "G"
                                            << "128. ,   0x80";
    QTest::newRow("all eight") << "SA:L SB:L SC:L SD:L SE:L SF:L SG:L SH:M" << 255 << "ABCDEFGH"
                               << "255. ,   0xFF";
    QTest::newRow("C E D F G") << "SC:L SE:L SD:L SF:L SG:L" << 171 << "CDEFG"
                               << "171. ,   0xAB";
}

void WindowTest::presses() {
    QFETCH(QString, script);
    QFETCH(int, code);
    QFETCH(QString, lit);
    QFETCH(QString, label);
    const auto form = start();
    for (const QString& step : script.split(' ')) {
        const QString name = step.section(':', 0, 0);
        const QString buttons = step.section(':', 1);
        const Qt::MouseButton button = buttons[0] == 'L'   ? Qt::LeftButton
                                       : buttons[0] == 'M' ? Qt::MiddleButton
                                                           : Qt::RightButton;
        // Two letters mean one double click, which differs from two steps such as "SA:L SA:L",
        // sent as separate clicks.
        press(*form, name, button, buttons.size() == 2);
    }
    QCOMPARE(int(form->SegmentCode), code);
    QCOMPARE(litShapes(*form), lit);
    QCOMPARE(form->findChild<QLabel*>("Label1")->text(), label);
    // No script picks an item, so the masks must come through unchanged, even where a right press
    // opened Sett.
    QCOMPARE(form->SegmentMask, kInitial);
}

void WindowTest::modifiersAndPositionDoNotMatter() {
    const auto form = start();
    auto* sb = form->findChild<QWidget*>("SB");
    const Qt::KeyboardModifiers modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::AltModifier,
                                               Qt::ShiftModifier | Qt::AltModifier};
    // Includes the top left corner pixel and places at the edges, so the whole rectangle has to
    // react, outline included.
    const QPoint places[] = {{0, 0}, {20, 70}, {1, 69}, {10, 35}};
    for (int i = 0; i < 4; ++i) {
        pressAt(*form, sb, Qt::LeftButton, false, modifiers[i], places[i]);
        // B is toggled once per round, so the code runs 64, 0, 64, 0. A press that is ignored or
        // counted twice shows up in its own round.
        QCOMPARE(int(form->SegmentCode), i % 2 == 0 ? 64 : 0);
    }
}

void WindowTest::shapePaintsExactPixels() {
    const auto form = start();
    auto* sa = form->findChild<QWidget*>("SA");
    const QImage dark = sa->grab().toImage();
    // The grabbed image is measured in device pixels, so this also relies on a device pixel ratio
    // of 1.
    QCOMPARE(dark.size(), QSize(91, 21));
    press(*form, "SA", Qt::LeftButton);
    const QImage lit = sa->grab().toImage();

    // In a shape of 91 by 21 the outer pixels have x 0 or 90, or y 0 or 20. They stay black when
    // the segment is lit.
    const QPoint outline[] = {{0, 0}, {90, 0}, {0, 20}, {90, 20}, {45, 0}, {0, 10}, {90, 10}};
    for (const QPoint p : outline) {
        QCOMPARE(lit.pixelColor(p), kBlack);
    }
    // The fill starts directly inside the one-pixel outline, from (1, 1) to (89, 19), with no
    // blended colours between.
    const QPoint inside[] = {{1, 1}, {89, 19}, {45, 10}, {1, 19}, {89, 1}};
    for (const QPoint p : inside) {
        QCOMPARE(lit.pixelColor(p), kRed);
        QCOMPARE(dark.pixelColor(p), kBlack);
    }
}

void WindowTest::invertShowsTheComplement() {
    const auto form = start();
    auto* box = form->findChild<QCheckBox*>("CheckBox9");
    auto* label = form->findChild<QLabel*>("Label1");
    pressAt(*form, box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QCOMPARE(label->text(), QString("255. ,   0xFF"));

    press(*form, "SA", Qt::LeftButton);
    // The label shows 255 minus the code: 255 - 16 = 239, or 0xEF.
    QCOMPARE(label->text(), QString("239. ,   0xEF"));
    QCOMPARE(litShapes(*form), QString("A")); // the shapes never show the complement

    box->setChecked(false); // a change by the program repaints too
    QCOMPARE(label->text(), QString("16. ,   0x10"));
    // Inverting affects the label alone; the stored code was 16 all along.
    QCOMPARE(int(form->SegmentCode), 16);
}

void WindowTest::rightPressOpensSettOnTheSegmentsBit() {
    const auto form = start();
    // Gives the code a value other than 0, so that a right press which cleared or toggled it would
    // be noticed below.
    press(*form, "SG", Qt::LeftButton);
    auto* label = form->findChild<QLabel*>("Label1");

    press(*form, "SA", Qt::RightButton);
    QVERIFY(sett(*form)->isVisible());
    // A's mask 16 is 1 << 4. Selecting the item from the program must not count as a pick, or Sett
    // would close and the mask be written again.
    QCOMPARE(selected(*form), 4);
    QCOMPARE(int(form->EditedSegment), 0);
    QCOMPARE(form->SegmentMask, kInitial);
    QCOMPARE(int(form->SegmentCode), 128);
    QCOMPARE(label->text(), QString("128. ,   0x80"));

    // Retargeting must not write B's bit into A.
    press(*form, "SB", Qt::RightButton);
    QVERIFY(sett(*form)->isVisible());
    // B's 64 is 1 << 6. Sett stays open and merely moves on to the other segment.
    QCOMPARE(selected(*form), 6);
    QCOMPARE(int(form->EditedSegment), 1);
    QCOMPARE(form->SegmentMask, kInitial);

    press(*form, "SB", Qt::RightButton, true); // a double click is two right presses
    QVERIFY(sett(*form)->isVisible());
    QCOMPARE(selected(*form), 6);
    QCOMPARE(form->SegmentMask, kInitial);

    pick(*form, 6); // the selected item: nothing happens
    QVERIFY(sett(*form)->isVisible());
    QCOMPARE(form->SegmentMask, kInitial);
    QCOMPARE(int(form->SegmentCode), 128);
}

void WindowTest::pickingAnItemAssignsTheBit() {
    const auto form = start();
    press(*form, "SA", Qt::RightButton);
    pick(*form, 0);
    QVERIFY(sett(*form)->isHidden());
    Masks expected = kInitial;
    // C already has mask 1. Duplicates are accepted, and C keeps its bit.
    expected[0] = 1;
    QCOMPARE(form->SegmentMask, expected);

    press(*form, "SA", Qt::RightButton); // shows the new bit
    QVERIFY(sett(*form)->isVisible());
    QCOMPARE(selected(*form), 0);
    // Moves the open Sett from A to H, so the pick that follows must change H's mask and leave A's
    // alone.
    press(*form, "SH", Qt::RightButton);
    pick(*form, 7);
    expected[7] = 128;
    QCOMPARE(form->SegmentMask, expected);
    QCOMPARE(int(form->EditedSegment), 7);
}

void WindowTest::assignmentShowsAtTheNextRepaint() {
    const auto form = start();
    auto* label = form->findChild<QLabel*>("Label1");
    press(*form, "SA", Qt::LeftButton);
    press(*form, "SA", Qt::RightButton);
    pick(*form, 0);
    // A pick changes the mask without repainting. The code is still 16 and A keeps the red it had
    // under its old mask.
    QCOMPARE(litShapes(*form), QString("A"));
    QCOMPARE(label->text(), QString("16. ,   0x10"));

    form->findChild<QCheckBox*>("CheckBox9")->setChecked(true);
    // Toggling the check box repaints the shapes with the new mask: 16 & 1 is 0, so A goes dark
    // although the code has not changed.
    QCOMPARE(litShapes(*form), QString()); // A now stands for bit 0, which is clear
    QCOMPARE(label->text(), QString("239. ,   0xEF"));
}

void WindowTest::leftPressWhileSettShownAssignsNothing() {
    const auto form = start();
    press(*form, "SA", Qt::RightButton);
    press(*form, "SB", Qt::LeftButton);
    // The left press does two things: it closes Sett without assigning anything, and it still
    // toggles B as usual.
    QVERIFY(sett(*form)->isHidden());
    QCOMPARE(int(form->SegmentCode), 64);
    QCOMPARE(form->SegmentMask, kInitial);
    // Closing does not clear the selection; the item for A's bit 4 stays checked in the hidden
    // group.
    QCOMPARE(selected(*form), 4);
}

void WindowTest::segmentsSharingABitLightTogether() {
    const auto form = start();
    press(*form, "SA", Qt::RightButton);
    pick(*form, 0);
    press(*form, "SB", Qt::RightButton);
    pick(*form, 0);
    press(*form, "SB", Qt::LeftButton);
    QCOMPARE(litShapes(*form), QString("ABC")); // C has carried bit 0 from the start
    QCOMPARE(int(form->SegmentCode), 1);
    // A, B and C now all have mask 1, so pressing any of them toggles the same bit. A clears what
    // B set, and all three go dark.
    press(*form, "SA", Qt::LeftButton);
    QCOMPARE(litShapes(*form), QString());
}

void WindowTest::movedBitStaysInTheCode() {
    const auto form = start();
    press(*form, "SD", Qt::LeftButton);
    press(*form, "SD", Qt::RightButton);
    pick(*form, 0);
    press(*form, "SD", Qt::LeftButton);
    // The first press set 8, D's old mask. The second toggles the new mask 1, giving 8 + 1 = 9. No
    // segment has mask 8 any more, so that bit remains in the code without a shape to show it.
    QCOMPARE(int(form->SegmentCode), 9);
    QCOMPARE(form->findChild<QLabel*>("Label1")->text(), QString("9. ,   0x09"));
    // C shares bit 0 with D and lights along with it.
    QCOMPARE(litShapes(*form), QString("CD"));
}

void WindowTest::maskThatIsNoSingleBitSelectsNothing() {
    writeAll(m_path, "   3  64   1   8   2  32 128   0\r\nFALSE\r\n");
    const auto form = start();
    // Selects an item first, so that the press on A has to clear a selection and not just leave an
    // empty one.
    press(*form, "SB", Qt::RightButton);
    QCOMPARE(selected(*form), 6);
    press(*form, "SA", Qt::RightButton);
    QVERIFY(sett(*form)->isVisible());
    QCOMPARE(selected(*form), -1);
    QCOMPARE(form->SegmentMask, (Masks{3, 64, 1, 8, 2, 32, 128, 0}));

    pick(*form, 2);
    QVERIFY(sett(*form)->isHidden());
    // The pick replaces the mask as a whole: 3 becomes 4, and not 7 as it would if the bit were
    // added.
    QCOMPARE(form->SegmentMask, (Masks{4, 64, 1, 8, 2, 32, 128, 0}));

    press(*form, "SH", Qt::RightButton); // mask 0
    QCOMPARE(selected(*form), -1);
    QVERIFY(sett(*form)->isVisible());
}

void WindowTest::helpMessage() {
    const auto form = start();
    struct Seen {
        bool shown = false;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QStringList buttons;
        Qt::WindowModality modality = Qt::NonModal;
    } seen;
    // Polls for the message box every 10 ms, with up to 200 further tries, about two seconds. It
    // reads the box, then closes it.
    std::function<void(int)> closeBox = [&](int triesLeft) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0) {
                // triesLeft is captured by value because this call has ended when the timer fires;
                // closeBox itself lives in the test function and is captured by reference.
                QTimer::singleShot(10, [&, triesLeft] { closeBox(triesLeft - 1); });
            }
            return;
        }
        // Copied while the box is open, because the checks run after it has closed.
        seen = {true, box->text(), box->windowTitle(), box->icon(), {}, box->windowModality()};
        for (const QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
        }
        // Ends the box's modal loop, which lets the press below return.
        box->accept();
    };
    // Has to be scheduled before the press. The press does not return while the modal box is open,
    // so the timer must fire inside the box's own event loop.
    QTimer::singleShot(0, [&] { closeBox(200); });
    press(*form, "Image1", Qt::LeftButton);

    QVERIFY(seen.shown);
    QCOMPARE(seen.text,
             QString("Правая кнопка мыши на сегменте - определение бита, ему соответствующего. "
                     "Проверок на совпадение нет! При выходе сохраняется в .sav файл. "
                     "Окно определений убирается при клике правой кнопкой мыши."
                     "\r\r\rmailto:segpick@example.org"));
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section('.', 0, 0);
    // The title is the program's file name up to the first dot, with the first letter kept and the
    // rest in lower case: WindowTest.exe would give Windowtest.
    QCOMPARE(seen.title, name.left(1) + name.mid(1).toLower());
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList{"OK"});
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(int(form->SegmentCode), 0);
}

void WindowTest::pictureIsTransparentWithAHint() {
    const auto form = start();
    auto* picture = form->findChild<QWidget*>("Image1");
    QCOMPARE(picture->toolTip(), QString("https://example.org/segpick"));
    // Grabs that area of the form, not the picture widget alone, so transparent places show the
    // form's background. Coordinates below count from the picture's corner.
    const QImage shown = form->grab(picture->geometry()).toImage();
    const QColor background = form->palette().color(QPalette::Window);
    QCOMPARE(shown.pixelColor(0, 0), background);
    QCOMPARE(shown.pixelColor(104, 2), background);
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            drawn += shown.pixelColor(x, y) != background ? 1 : 0;
        }
    }
    // The picture reaches two rows below the window, since 205 + 106 is 311 against a height of
    // 309. Those rows hold 212 pixels at most, too few to meet this limit by themselves.
    QVERIFY2(drawn > 500, "the picture should show something");
}

void WindowTest::icon() {
    const auto form = start();
    QVERIFY(!form->windowIcon().isNull());
    const QImage png(":/segpick/segpick.png");
    QCOMPARE(png.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Fully transparent pixels are skipped, since their colour values are never seen.
            if (qAlpha(png.pixel(x, y)) != 0) {
                colours.insert(png.pixel(x, y));
            }
        }
    }
    // Sixteen colours are what four bits per pixel can hold, the depth checked in the icon file
    // below.
    QVERIFY(colours.size() <= 16);

    const QByteArray ico = readAll(SEGPICK_ICO_PATH);
    // An icon file has a 6-byte header, a 16-byte directory entry and a 40-byte bitmap header, 62
    // bytes in all. This also guards the indexing that follows.
    QVERIFY(ico.size() > 62);
    // The length is passed because the literal contains zero bytes, at which the array would
    // otherwise end. The bytes say that this is an icon with one image.
    QCOMPARE(ico.left(6), QByteArray("\0\0\1\0\1\0", 6));
    // Width, height and colour count from the directory entry. The cast to uchar keeps values
    // above 127 from turning negative.
    QCOMPARE(int(uchar(ico[6])), 32);
    QCOMPARE(int(uchar(ico[7])), 32);
    QCOMPARE(int(uchar(ico[8])), 16);
    QCOMPARE(int(uchar(ico[12])), 4);      // bits per pixel in the directory
    // With one entry the bitmap header starts at 6 + 16 = 22, and its bit depth is 14 bytes
    // further on.
    QCOMPARE(int(uchar(ico[22 + 14])), 4); // and in the bitmap header
}

void WindowTest::accessibleNames() {
    const auto form = start();
    for (int i = 0; i < 8; ++i) {
        QAccessibleInterface* shape =
            QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(ShapeName(i)));
        // The letter at the end is the Latin one, taken from the index, after a Cyrillic word.
        QCOMPARE(shape->text(QAccessible::Name), QString("Сегмент %1").arg(QChar('A' + i)));
        QVERIFY(shape->state().checkable);
        QVERIFY(!shape->state().checked);
    }
    press(*form, "SC", Qt::LeftButton);
    auto* sc = QAccessible::queryAccessibleInterface(form->findChild<QWidget*>("SC"));
    // The accessible state has to follow the press, since a screen reader has no other way to tell
    // a lit segment from a dark one.
    QVERIFY(sc->state().checked);
    // The code is read from the label, the settings by their captions.
    const QList<QPair<QString, QString>> named{
        {"Label1", "1. ,   0x01"}, {"CheckBox9", "Invert"}, {"Sett", "Settings"}, {"Q5", "Q5"}};
    for (const auto& [object, name] : named) {
        auto* iface = QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(object));
        QVERIFY2(iface, qPrintable(object));
        QCOMPARE(iface->text(QAccessible::Name), name);
    }
}

void WindowTest::loadsSettingsAtCreation() {
    writeAll(m_path, "   1  64   1   8   2  32 128   4\r\nTRUE\r\n");
    const auto form = start();
    QCOMPARE(form->SegmentMask, (Masks{1, 64, 1, 8, 2, 32, 128, 4}));
    QVERIFY(form->findChild<QCheckBox*>("CheckBox9")->isChecked());
    // The file holds masks and the check box but no code, so the code starts at 0 and the label
    // shows its complement.
    QCOMPARE(form->findChild<QLabel*>("Label1")->text(), QString("255. ,   0xFF"));
    QCOMPARE(int(form->SegmentCode), 0);
    QVERIFY(sett(*form)->isHidden());
}

void WindowTest::unreadableSettingsKeepTheDefaults() {
    // A folder in the file's place makes both loading and saving fail, on any platform and without
    // changing permissions.
    QVERIFY(QDir().mkdir(m_path));
    const auto form = start();
    QCOMPARE(form->SegmentMask, kInitial);
    QVERIFY(!form->findChild<QCheckBox*>("CheckBox9")->isChecked());
    form->close(); // the save cannot replace a folder and says nothing
    QVERIFY(QFileInfo(m_path).isDir());
}

void WindowTest::closeSavesTheSettings_data() {
    QTest::addColumn<bool>("invert");
    QTest::addColumn<bool>("assignA");
    // Compared byte for byte: eight masks, each right-aligned in four characters, a CR LF, then
    // TRUE or FALSE and another CR LF.
    QTest::addColumn<QByteArray>("file");
    // Closing writes the file even when nothing was changed and none existed before.
    QTest::newRow("untouched") << false << false << QByteArray::fromStdString(kDefaultFile);
    QTest::newRow("inverted") << true << false << QByteArray::fromStdString(kInvertedDefaultFile);
    QTest::newRow("A given bit 0")
        << false << true << QByteArray("   1  64   1   8   2  32 128   4\r\nFALSE\r\n");
}

void WindowTest::closeSavesTheSettings() {
    QFETCH(bool, invert);
    QFETCH(bool, assignA);
    QFETCH(QByteArray, file);
    const auto form = start();
    press(*form, "SB", Qt::LeftButton); // the code itself is never saved
    if (invert) {
        pressAt(*form, form->findChild<QCheckBox*>("CheckBox9"), Qt::LeftButton);
    }
    if (assignA) {
        press(*form, "SA", Qt::RightButton);
        pick(*form, 0);
    }
    QVERIFY(form->close());
    QCOMPARE(readAll(m_path), file);
    // Exactly one file may be left, so a temporary file from the save would fail here.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"segpick.sav"});
}

void WindowTest::settingsSurviveARestart() {
    {
        const auto form = start();
        press(*form, "SE", Qt::RightButton);
        pick(*form, 7);
        pressAt(*form, form->findChild<QCheckBox*>("CheckBox9"), Qt::LeftButton);
        press(*form, "SC", Qt::LeftButton);
        // The first form has saved and is destroyed at the end of this block, before the second
        // one loads the file.
        form->close();
    }
    const auto again = start();
    QCOMPARE(again->SegmentMask, (Masks{16, 64, 1, 8, 128, 32, 128, 4}));
    QVERIFY(again->findChild<QCheckBox*>("CheckBox9")->isChecked());
    // C was lit at closing, but the code is not part of the settings and starts again at 0.
    QCOMPARE(int(again->SegmentCode), 0);
    QCOMPARE(again->findChild<QLabel*>("Label1")->text(), QString("255. ,   0xFF"));
    press(*again, "SG", Qt::LeftButton);
    // E was given 128, which G already had, so one press lights both. This shows that the loaded
    // masks are in use and not just stored.
    QCOMPARE(litShapes(*again), QString("EG"));
}

void WindowTest::configFolderIsMadeOnTheFirstSave() {
    // Neither of the two folders exists yet; init() made just the outer one.
    const QString path = m_folder->filePath("config/segpick/segpick.sav");
    // The flag set here goes with a location whose folders the save may create.
    const segpick::SettingsLocation location{QFile::encodeName(path).toStdString(), true};
    {
        TForm1 form(location);
        form.findChild<QCheckBox*>("CheckBox9")->click();
        QVERIFY(form.close());
    }
    QCOMPARE(readAll(path), QByteArray::fromStdString(kInvertedDefaultFile));
    TForm1 again(location);
    QVERIFY(again.findChild<QCheckBox*>("CheckBox9")->isChecked());
}

// Where the program file cannot be found: never a settings file in the current folder.
void WindowTest::noLocationLoadsAndSavesNothing() {
    // The current folder belongs to the whole process, so it is put back for the tests that follow
    // and before cleanup() removes the temporary one.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder->path()));
    // A decoy with the name that is left when the extension has no file name before it. Its masks
    // and its TRUE differ from the defaults, so loading it by mistake would be noticed.
    writeAll(".sav", "   1   1   1   1   1   1   1   1\r\nTRUE\r\n");
    {
        TForm1 form{segpick::SettingsLocation{}};
        QCOMPARE(form.SegmentMask, kInitial);
        QVERIFY(!form.findChild<QCheckBox*>("CheckBox9")->isChecked());
        // Changes a setting, so the form has something to save when it closes.
        form.findChild<QCheckBox*>("CheckBox9")->click();
        QVERIFY(form.close());
    }
    QVERIFY(QDir::setCurrent(saved));
    // Names that begin with a dot count as hidden on Unix, and entryList leaves them out unless
    // asked.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{".sav"});
    QCOMPARE(readAll(m_folder->filePath(".sav")),
             QByteArray("   1   1   1   1   1   1   1   1\r\nTRUE\r\n"));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because a Q_OBJECT class defined in a source file has to be visible to the generated code.
QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
