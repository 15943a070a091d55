/*
 * Drives the real form through mouse, keyboard and accessibility calls and checks the code label's
 * context menu, the clipboard and the settings it leaves behind. Each test gets a new form and an
 * empty temporary folder from init, and cleanup takes both away, so nothing carries over between
 * tests or data rows. The tests reach widgets and actions by object name, so renaming one in the
 * form breaks them. Expected glyphs, shapes and file text come from the shared tables in
 * TestTables.h.
 */
#include "TestTables.h"
#include "Unit1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace segpick;
using test::kLetteredGlyphs;
using test::kShapes;

namespace {

QString ShapeName(int shape) {
    return QString::fromLatin1(kShapes[static_cast<std::size_t>(shape)].name);
}

// Separators become "|", so a single list comparison checks the texts, their order and where the
// separators stand.
QStringList Texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    return texts;
}

} // namespace

// Qt Test runs init and cleanup around every test function and again for each row of a _data
// function, so rows cannot affect one another.
class ContextMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void codeMenu();
    void copyItems_data();
    void copyItems();
    void ctrlCCopiesTheHexadecimalCode();
    void presets_data();
    void presets();
    void menusLeaveSettingsAlone();
    void screenReaderActions();

private:
    void pressShape(int shape, Qt::MouseButton button);
    QMenu* openMenu();

    // Declared before the form so that, destroyed in reverse order, the folder outlives the form
    // that keeps its settings there.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TForm1> m_form;
};

void ContextMenuTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_form = std::make_unique<TForm1>(
        QFile::encodeName(m_folder->filePath("segpick.sav")).toStdString());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The clipboard outlives the form; without clearing it, text copied by an earlier row could
    // satisfy a later comparison.
    QGuiApplication::clipboard()->clear();
}

void ContextMenuTest::cleanup() {
    // A loop, because a submenu can be open on top of its menu; popups are closed before the form
    // that opened them is destroyed.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    m_form.reset();
    m_folder.reset();
}

void ContextMenuTest::pressShape(int shape, Qt::MouseButton button) {
    auto* target = m_form->findChild<QWidget*>(ShapeName(shape));
    // The click goes to the form's window at the shape's centre, not straight to the shape, so
    // Qt's own dispatch must find the right widget under that point.
    QTest::mouseClick(m_form->windowHandle(), button, {},
                      target->mapTo(m_form.get(), target->rect().center()));
}

QMenu* ContextMenuTest::openMenu() {
    auto* label = m_form->findChild<QLabel*>("Label1");
    QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {},
                      label->mapTo(m_form.get(), QPoint(20, 10)));
    // Null when no popup opened or the popup is no QMenu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void ContextMenuTest::codeMenu() {
    QMenu* menu = openMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->objectName(), QString("Label1Menu"));
    QCOMPARE(Texts(menu), (QStringList{"Copy hexadecimal", "Copy decimal",
                                       QStringLiteral("Copy digit table 0–F"), "|", "Show digit"}));
    QCOMPARE(menu->actions().first()->shortcut(), QKeySequence(QKeySequence::Copy));
    QStringList presets;
    for (const test::LetteredGlyph& glyph : kLetteredGlyphs) {
        presets << QString::fromUtf8(glyph.name);
    }
    QCOMPARE(Texts(menu->actions().last()->menu()), presets);
    // The menu opens with no item active, and Up from there wraps round to the last entry.
    QCOMPARE(menu->activeAction(), nullptr);
    QTest::keyClick(menu, Qt::Key_Up);
    QCOMPARE(menu->activeAction(), menu->actions().last());
}

void ContextMenuTest::copyItems_data() {
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("clipboard");
    // A, B, D, E and G pressed: 16 + 64 + 8 + 2 + 128.
    QTest::newRow("hexadecimal") << false << "CopyHexadecimal"
                                 << "0xDA";
    QTest::newRow("decimal") << false << "CopyDecimal"
                             << "218";
    // The complement of 218 is 255 - 218 = 37, or 0x25.
    QTest::newRow("hexadecimal, inverted") << true << "CopyHexadecimal"
                                           << "0x25";
    QTest::newRow("decimal, inverted") << true << "CopyDecimal"
                                       << "37";
    QTest::newRow("digit table")
        << false << "CopyDigitTable"
        << "{0x7B, 0x41, 0xDA, 0xD9, 0xE1, 0xB9, 0xBB, 0x51, 0xFB, 0xF9, 0xF3, 0xAB, 0x3A, 0xCB, "
           "0xBA, 0xB2}";
    // Each entry is the complement of the one in the row above: 0x7B becomes 0x84.
    QTest::newRow("digit table, inverted")
        << true << "CopyDigitTable"
        << "{0x84, 0xBE, 0x25, 0x26, 0x1E, 0x46, 0x44, 0xAE, 0x04, 0x06, 0x0C, 0x54, 0xC5, 0x34, "
           "0x45, 0x4D}";
}

// Each item copies what the label shows, or the table the display would show.
void ContextMenuTest::copyItems() {
    QFETCH(bool, invert);
    QFETCH(QString, item);
    QFETCH(QString, clipboard);
    for (int shape : {0, 1, 3, 4, 6}) {
        pressShape(shape, Qt::LeftButton);
    }
    // Inverting comes after the presses and changes only how the code is shown, not which segments
    // are lit.
    m_form->findChild<QCheckBox*>("CheckBox9")->setChecked(invert);
    QMenu* menu = openMenu();
    QVERIFY(menu != nullptr);
    auto* action = menu->findChild<QAction*>(item);
    QVERIFY(action != nullptr);
    action->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void ContextMenuTest::ctrlCCopiesTheHexadecimalCode() {
    pressShape(2, Qt::LeftButton);
    auto* invert = m_form->findChild<QCheckBox*>("CheckBox9");
    // With the focus on the check box, the shortcut must still reach the copy action; the last
    // check shows that the key did not toggle the box.
    invert->setFocus();
    QTest::keyClick(m_form.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("0x01"));
    QVERIFY(!invert->isChecked());
}

// The glyph number is both the index into kLetteredGlyphs and the suffix of the action's name, so
// 14 stands for ShowDigit14, the letter E.
void ContextMenuTest::presets_data() {
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0 << "123. ,   0x7B";
    QTest::newRow("7") << 7 << "81. ,   0x51";
    QTest::newRow("E") << 14 << "186. ,   0xBA";
    QTest::newRow("-") << 16 << "128. ,   0x80";
    QTest::newRow("blank") << 17 << "0. ,   0x00";
}

// A preset replaces the code: the dot and every other lit segment go out.
void ContextMenuTest::presets() {
    QFETCH(int, glyph);
    QFETCH(QString, label);
    pressShape(7, Qt::LeftButton); // the dot
    // B belongs to 0 and 7 but not to E, "-" or the blank, so the rows cover a lit segment that
    // stays as well as one that must go out.
    pressShape(1, Qt::LeftButton);
    QMenu* menu = openMenu();
    QVERIFY(menu != nullptr);
    menu->findChild<QAction*>(QString("ShowDigit%1").arg(glyph))->trigger();
    QCOMPARE(m_form->findChild<QLabel*>("Label1")->text(), label);
    const QString letters =
        QString::fromUtf8(kLetteredGlyphs[static_cast<std::size_t>(glyph)].segments);
    // Every segment's accessible state is compared with the glyph's letters, shape 0 being A and
    // shape 7 being H, so a wrong segment shows up even if the label is right.
    for (int shape = 0; shape < 8; ++shape) {
        auto* interface =
            QAccessible::queryAccessibleInterface(m_form->findChild<QWidget*>(ShapeName(shape)));
        QCOMPARE(interface->state().checked, letters.contains(QChar('A' + shape)));
    }
}

// The menus change neither the masks nor the bit list, and what is saved stays as it was.
void ContextMenuTest::menusLeaveSettingsAlone() {
    // A right click opens the bit list for segment 2, giving the menu actions something they could
    // wrongly close or switch.
    pressShape(2, Qt::RightButton);
    QVERIFY(!m_form->findChild<QGroupBox*>("Sett")->isHidden());
    QMenu* menu = openMenu();
    // The search is recursive, so actions owned by the submenu are triggered as well; submenu
    // titles and separators are passed over.
    for (QAction* action : menu->findChildren<QAction*>()) {
        if (!action->menu() && !action->isSeparator()) {
            action->trigger();
        }
    }
    QCOMPARE(m_form->SegmentMask, test::kStartMasks);
    QCOMPARE(m_form->EditedSegment, 2);
    QVERIFY(!m_form->findChild<QGroupBox*>("Sett")->isHidden());
    m_form->close();
    // The folder began empty, so this file can only come from the form, and its bytes must equal
    // the default settings.
    QFile saved(m_folder->filePath("segpick.sav"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray::fromStdString(test::kDefaultFile));
}

// The order matters, as each step starts from the state the last one left: press lights the
// segment, show menu opens its bit list without touching the code, and a second press puts it out.
void ContextMenuTest::screenReaderActions() {
    auto* sd = QAccessible::queryAccessibleInterface(m_form->findChild<QWidget*>("SD"));
    QAccessibleActionInterface* actions = sd->actionInterface();
    QVERIFY(actions != nullptr);
    QCOMPARE(actions->actionNames(), (QStringList{QAccessibleActionInterface::pressAction(),
                                                  QAccessibleActionInterface::showMenuAction()}));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_form->SegmentCode, 8);
    QVERIFY(sd->state().checked);

    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(!m_form->findChild<QGroupBox*>("Sett")->isHidden());
    QCOMPARE(m_form->EditedSegment, 3);
    QCOMPARE(m_form->findChild<QButtonGroup*>("SettItems")->checkedId(), 3); // mask 8 is bit 3
    QCOMPARE(m_form->SegmentCode, 8);

    actions->doAction(QAccessibleActionInterface::pressAction());
    // The same mask toggled twice cancels out, 8 ^ 8 = 0, and the press also closes the bit list.
    QCOMPARE(m_form->SegmentCode, 0);
    QVERIFY(m_form->findChild<QGroupBox*>("Sett")->isHidden());
}

// Supplies a main with a QApplication, which the widgets need; the moc file follows because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(ContextMenuTest)
#include "ContextMenuTest.moc"
