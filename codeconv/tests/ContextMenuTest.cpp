/*
 * Drives the form's context menus as a user would: right clicks go to the window, and menu items
 * are triggered and judged by the clipboard, the segment flags, the picture and the fields. Every
 * test gets a new form from init, and cleanup closes leftover popups before destroying it. Where a
 * test reads a field that the form fills on its timer, it calls Timer1Timer itself instead of
 * waiting. Expected glyphs come from the rules tables, and expected copies are written out as
 * literals.
 */
#include "FormFixture.h"
#include "TestTables.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace codeconv;

namespace {

const QString kCathodeItem = QStringLiteral("Копировать таблицу 0–F (общ. катод)");
const QString kAnodeItem = QStringLiteral("Копировать таблицу 0–F (общ. анод)");
// With the default boxes segment a drives bit 0, b bit 1 and so on to g on bit 6. The digit 1
// lights b and c, so its code is 2 + 4 = 0x06.
const QString kDefaultCathode = QStringLiteral(
    "{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, "
    "0x79, 0x71}");
// Each code is the complement of the cathode code in the same place: 0x3F becomes 0xC0.
const QString kDefaultAnode = QStringLiteral(
    "{0xC0, 0xF9, 0xA4, 0xB0, 0x99, 0x92, 0x82, 0xF8, 0x80, 0x90, 0x88, 0x83, 0xC6, 0xA1, "
    "0x86, 0x8E}");

// The centre of a segment, by flag, inside what a click hits.
QPoint Centre(int flag) {
    const rules::Point centre = rules::SegmentCentre(flag);
    return {centre.x, centre.y};
}

// Clicks through the top-level window's handle, so that Qt finds the widget and makes the context
// menu event itself. The menu has to open without blocking, since the popup is read after the
// click returns. The result is null when no popup is open or when it is not a QMenu.
QMenu* OpenMenu(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {},
                      InWindow(widget, position));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Separators become "|", so one list comparison checks both the items and where the groups divide.
QStringList Texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    return texts;
}

// A submenu and its parent can be open together, so this closes the active popup until none is
// left.
void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it. A slot ending
// in _data is not a test: it supplies the rows for the slot of the same name, which then runs once
// per row.
class ContextMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void digitMenu();
    void rightPressIsNoClick();
    void glyphPresets_data();
    void glyphPresets();
    void copyItems_data();
    void copyItems();
    void tablesFollowTheBoxes();
    void editMenusKeepTheirOwnItems_data();
    void editMenusKeepTheirOwnItems();
    void pickedCodeBeforeAnyPick();
    void menuKeyOpensEditMenus();
    void screenReaderPress();

private:
    std::unique_ptr<TForm1> m_form;
    // Built from the current form, so it is of use only while m_form holds that form.
    Ui m_ui;
};

// The clipboard outlives the form, so it is cleared here; otherwise a text copied by an earlier
// test or row could satisfy a later check.
void ContextMenuTest::init() {
    m_form = ShownForm();
    m_ui = Ui(m_form.get());
    QGuiApplication::clipboard()->clear();
}

// Runs after a failed test too, so a menu left open by an early return cannot take the next test's
// clicks. The popups close while their form still exists.
void ContextMenuTest::cleanup() {
    CloseMenus();
    m_form.reset();
}

void ContextMenuTest::digitMenu() {
    QMenu* menu = OpenMenu(m_ui.Image1, {50, 20});
    QVERIFY(menu != nullptr);
    QCOMPARE(menu, m_ui.Image1Menu);
    QCOMPARE(Texts(menu), (QStringList{QStringLiteral("Показать символ"), QStringLiteral("|"),
                                       kCathodeItem, kAnodeItem}));
    QStringList glyphs;
    for (const rules::LetteredGlyph& glyph : rules::kGlyphLetters) {
        glyphs << QString::fromUtf8(glyph.name);
    }
    // The submenu lists the glyphs in table order, which lets glyphPresets pick an action by its
    // glyph number.
    QCOMPARE(Texts(menu->actions().first()->menu()), glyphs);

    // Nothing is active at first, so one Up reaches the last item.
    QCOMPARE(menu->activeAction(), nullptr);
    QTest::keyClick(menu, Qt::Key_Up);
    QCOMPARE(menu->activeAction(), menu->actions().last());
}

// Right-clicks the centre of each of the eight segments, where a left click would light it, and
// expects every flag to stay 0.
void ContextMenuTest::rightPressIsNoClick() {
    for (int flag = 0; flag < 8; ++flag) {
        QVERIFY(OpenMenu(m_ui.Image1, Centre(flag)) != nullptr);
        CloseMenus();
    }
    QCOMPARE(m_form->SegmentLit, SegmentFlags{});
    QCOMPARE(m_ui.Image1->bitmap().pixel(Centre(0)), qRgb(255, 255, 255));
}

// The glyph column is a position in the submenu: 0 to 15 are the hexadecimal digits, 16 is the
// minus sign and 17 the blank. A lit dot adds 0x80 to the cathode code, so 1 goes from 0x06 to
// 0x86.
void ContextMenuTest::glyphPresets_data() {
    QTest::addColumn<int>("glyph");
    QTest::addColumn<bool>("dotLit");
    QTest::addColumn<QString>("cathode");
    QTest::newRow("0") << 0 << false << "0x3F";
    QTest::newRow("1 with the dot") << 1 << true << "0x86";
    QTest::newRow("8") << 8 << false << "0x7F";
    QTest::newRow("b") << 11 << false << "0x7C";
    QTest::newRow("F with the dot") << 15 << true << "0xF1";
    QTest::newRow("-") << 16 << false << "0x40";
    QTest::newRow("blank with the dot") << 17 << true << "0x80";
}

// A preset lights what clicks would have lit, leaves the dot as it was and shows at the next
// tick; a stale lit segment from before is put out.
void ContextMenuTest::glyphPresets() {
    QFETCH(int, glyph);
    QFETCH(bool, dotLit);
    QFETCH(QString, cathode);
    // Selects the number system that shows the field as "0x" and two digits, the form of the
    // expected column.
    m_ui.RadioGroup1->setItemIndex(2);
    Click(m_ui.Image1, Centre(1)); // the middle bar, lit before every preset
    if (dotLit) {
        Click(m_ui.Image1, Centre(7));
    }
    // This point lies between the middle and bottom bars, outside all segments: the menu belongs
    // to the whole picture.
    QMenu* menu = OpenMenu(m_ui.Image1, {60, 150});
    QVERIFY(menu != nullptr);
    QMenu* glyphs = menu->actions().first()->menu();
    glyphs->actions().at(glyph)->trigger();
    CloseMenus();

    std::array<bool, 8> expected = rules::GlyphSegments(static_cast<std::size_t>(glyph));
    // The glyph says nothing about the dot, so its expected state is the one set by the click
    // above.
    expected[7] = dotLit;
    for (int flag = 0; flag < 8; ++flag) {
        const bool lit = expected[static_cast<std::size_t>(flag)];
        QCOMPARE(m_form->SegmentLit[static_cast<std::size_t>(flag)], lit ? 1 : 0);
        // The picture is compared before Timer1Timer is called, because a preset repaints the
        // segments at once; only the text field waits for the tick.
        QCOMPARE(m_ui.Image1->bitmap().pixel(Centre(flag)),
                 lit ? qRgb(0, 180, 0) : qRgb(255, 255, 255));
    }
    m_form->Timer1Timer();
    QCOMPARE(m_ui.LabeledEdit1->text(), cathode);

    // The next clicks go on from the preset.
    Click(m_ui.Image1, Centre(1));
    // A click toggles the bar from the state the preset left. After 8 it goes out; after 1, which
    // has no middle bar, it lights.
    QCOMPARE(m_form->SegmentLit[1], expected[1] ? 0 : 1);
}

// The lcdText column matters only to the Memo1 rows. Those for an empty text expect a valid empty
// literal, not an untouched clipboard.
void ContextMenuTest::copyItems_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("lcdText");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("digit, cathode") << "Image1" << kCathodeItem << QString() << kDefaultCathode;
    QTest::newRow("digit, anode") << "Image1" << kAnodeItem << QString() << kDefaultAnode;
    QTest::newRow("cathode field")
        << "LabeledEdit1" << kCathodeItem << QString() << kDefaultCathode;
    QTest::newRow("anode field") << "LabeledEdit2" << kAnodeItem << QString() << kDefaultAnode;
    // Letters shaped like Latin ones share the Latin code: the Russian р and е give 0x70 and 0x65,
    // the ASCII p and e.
    QTest::newRow("memo, C string") << "Memo1" << QStringLiteral("Копировать как строку C")
                                    << QStringLiteral("Привет") << R"("\xA8\x70\xB8\xB3\x65\xBF")";
    QTest::newRow("memo, C array")
        << "Memo1" << QStringLiteral("Копировать как массив C") << QStringLiteral("Привет")
        << "{0xA8, 0x70, 0xB8, 0xB3, 0x65, 0xBF}";
    QTest::newRow("empty memo, C string")
        << "Memo1" << QStringLiteral("Копировать как строку C") << QString() << R"("")";
    QTest::newRow("empty memo, C array")
        << "Memo1" << QStringLiteral("Копировать как массив C") << QString() << "{}";
    QTest::newRow("picked code") << "Edit1" << QStringLiteral("Копировать код") << QString()
                                 << "0xD6";
}

void ContextMenuTest::copyItems() {
    QFETCH(QString, widget);
    QFETCH(QString, item);
    QFETCH(QString, lcdText);
    QFETCH(QString, clipboard);
    auto* target = m_form->findChild<QWidget*>(widget);
    QVERIFY(target != nullptr);
    // The page is chosen from the widget's parent, because a widget on a hidden page cannot
    // receive the right click.
    const bool lcdPage = target->parentWidget() == m_ui.TabSheet2;
    m_ui.PageControl1->setCurrentIndex(lcdPage ? 1 : 0);
    // Lit segments and the number system are not part of a table.
    Click(m_ui.Image1, Centre(0));
    m_ui.RadioGroup1->setItemIndex(1);
    if (widget == QLatin1String("Memo1")) {
        // An older, longer text is coded first and then replaced. Codes left over from its twelve
        // characters would show up in the copy, most plainly in the empty rows.
        TypeText(m_ui.LabeledEdit3, QStringLiteral("Старый текст"));
        m_form->Timer1Timer();
        m_ui.LabeledEdit3->clear();
        TypeText(m_ui.LabeledEdit3, lcdText);
    }
    if (widget == QLatin1String("Edit1")) {
        // 45 / 19 = 2 and 60 / 25 = 2, so the cell is 6 * 2 + 2 = 14, whose code is 0xD6.
        Click(m_ui.Image2, {45, 60}); // the third row's third cell
    }
    m_form->Timer1Timer();

    QMenu* menu = OpenMenu(target, {10, 5});
    QVERIFY(menu != nullptr);
    const QList<QAction*> actions = menu->actions();
    // Searches by text because the item's position differs between menus: the edit fields put
    // their standard items first.
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const QAction* a) { return a->text() == item; });
    // Must come before the dereference below, as the end iterator points at no action.
    QVERIFY(found != actions.end());
    QAction* copy = *found;
    // Triggering a disabled action does nothing, so this check tells a disabled item apart from
    // one that copies the wrong text.
    QVERIFY(copy->isEnabled());
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

// Each code comes from the boxes as they stand now, the dot always off.
void ContextMenuTest::tablesFollowTheBoxes() {
    // a on bit 7 down to g on bit 1, the dot on bit 0.
    const int bits[8] = {7, 1, 4, 2, 6, 3, 5, 0};
    // Both indexes have a meaning: the box number is the segment flag, and the item number is the
    // port bit.
    for (std::size_t i = 0; i < 8; ++i) {
        m_ui.ComboBox[i]->setCurrentIndex(bits[i]);
    }
    // The dot is lit on purpose. It drives bit 0 here, yet every expected code is even.
    Click(m_ui.Image1, Centre(7));
    QMenu* menu = OpenMenu(m_ui.Image1, {50, 20});
    QVERIFY(menu != nullptr);
    // Item 0 is the glyph submenu and item 1 the separator, so 2 is the cathode copy and 3 the
    // anode copy.
    menu->actions().at(2)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("{0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6, 0xEE, "
                            "0x3E, 0x9C, 0x7A, 0x9E, 0x8E}"));

    // A box with no selected item leaves its bit at 0 in every code.
    m_ui.ComboBox[0]->setEditText(QStringLiteral("x"));
    // An open popup would take the next right click, so the old menu is closed first.
    CloseMenus();
    menu = OpenMenu(m_ui.Image1, {50, 20});
    menu->actions().at(3)->trigger();
    // The digit 0 was 0xFC. Without segment a on bit 7 it is 0x7C, whose complement is 0x83; the
    // digit 1 does not use a, so it stays 0x60 and gives 0x9F.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("{0x83, 0x9F, ")));
}

// The number added counts the items alone, without the separator before them.
void ContextMenuTest::editMenusKeepTheirOwnItems_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("added");
    QTest::newRow("LabeledEdit1") << "LabeledEdit1" << 1;
    QTest::newRow("LabeledEdit2") << "LabeledEdit2" << 1;
    QTest::newRow("Memo1") << "Memo1" << 2;
    QTest::newRow("Edit1") << "Edit1" << 1;
}

// The standard items come first, unchanged and in their order; ours follow a separator.
void ContextMenuTest::editMenusKeepTheirOwnItems() {
    QFETCH(QString, widget);
    QFETCH(int, added);
    auto* target = m_form->findChild<QWidget*>(widget);
    m_ui.PageControl1->setCurrentIndex(target->parentWidget() == m_ui.TabSheet2 ? 1 : 0);
    // A second standard menu, made directly by the same widget, is the reference, so the test
    // holds in any language and Qt version. The caller owns it, hence the smart pointer.
    std::unique_ptr<QMenu> standard;
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        standard.reset(line->createStandardContextMenu());
    } else {
        standard.reset(m_ui.Memo1->createStandardContextMenu());
    }
    QMenu* menu = OpenMenu(target, {10, 5});
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->objectName(), widget + QStringLiteral("Menu"));
    QCOMPARE(Texts(menu).mid(0, standard->actions().size()), Texts(standard.get()));
    // The extra 1 is the separator. Comparing the whole count also catches an item added by
    // mistake.
    QCOMPARE(menu->actions().size(), standard->actions().size() + 1 + added);
    QCOMPARE(menu->activeAction(), nullptr);
}

// The copy item is the last one in the menu, and with no symbol picked it has no code to copy.
void ContextMenuTest::pickedCodeBeforeAnyPick() {
    m_ui.PageControl1->setCurrentIndex(1);
    QMenu* menu = OpenMenu(m_ui.Edit1, {10, 5});
    QVERIFY(menu != nullptr);
    QVERIFY(!menu->actions().last()->isEnabled());
}

void ContextMenuTest::menuKeyOpensEditMenus() {
    m_ui.PageControl1->setCurrentIndex(1);
    m_ui.Memo1->setFocus();
    // What the desktop's platform plugin makes of the menu key.
    const QPoint at = m_ui.Memo1->cursorRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at,
                            m_ui.Memo1->viewport()->mapToGlobal(at));
    // The memo is a scroll area, so its context menu events arrive at the viewport, and the
    // position is given in the viewport's coordinates.
    QApplication::sendEvent(m_ui.Memo1->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->objectName(), QStringLiteral("Memo1Menu"));
}

// A screen reader's press does what a left click inside the area does.
void ContextMenuTest::screenReaderPress() {
    QAccessibleInterface* digit = QAccessible::queryAccessibleInterface(m_ui.Image1);
    // Children follow the segment letters, not the flags: child 1 is b, which kLetterFlags maps to
    // flag 4.
    QAccessibleInterface* upperRight = digit->child(1); // segment b
    QVERIFY(upperRight->actionInterface() != nullptr);
    QCOMPARE(upperRight->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    upperRight->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_form->SegmentLit[4], 1);
    QVERIFY(upperRight->state().checked);
    // The second press puts the segment out again, so the action toggles just as a click does.
    upperRight->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_form->SegmentLit[4], 0);

    m_ui.PageControl1->setCurrentIndex(1);
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(m_ui.Image2);
    // Cell 14 is the one that copyItems picks with the mouse, so both ways must give the same
    // code.
    QAccessibleInterface* cell = picker->child(14);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The field shows the code after a space, while the copy item puts it on the clipboard without
    // one.
    QCOMPARE(m_ui.Edit1->text(), QStringLiteral(" 0xD6"));
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Символ 0xD6"));
}

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(ContextMenuTest)
#include "ContextMenuTest.moc"
