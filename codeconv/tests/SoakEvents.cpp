/*
 * Drives the window with random user events and keeps a model of what it should then hold. begin()
 * binds the session to a form and resets the model, pasteBeforeFirstTick() may follow, and step()
 * draws a weighted event, runs its method from a table, closes popups and compares the window with
 * the model. An event method notes what it is about to do, sends the input, updates the model and
 * returns an empty text or an error. Page changes reach the model after the picture updates, which
 * depend on the page that was in front at the press.
 */
#include "SoakEvents.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>

#include <algorithm>

using codeconv::TForm1;

namespace soak {

namespace {

bool InDigit(QPoint p) {
    return QRect(QPoint(0, 0), kDigitSize).contains(p);
}

bool InPicker(QPoint p) {
    return QRect(QPoint(0, 0), kPickerSize).contains(p);
}

QString Describe(QPoint p) {
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

// One key press for the LCD field. The last member tells lcdKeys() whether the press may remove
// text or must leave it unchanged.
struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool edits;
};

// Ctrl+A and Backspace are listed twice, which gives each 2 chances in 15. The repeated entries
// are identical, so looking a key up by name gives the same press for either.
constexpr Key kKeys[] = {
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, true},
    {"Left", Qt::Key_Left, Qt::NoModifier, false},
    {"Right", Qt::Key_Right, Qt::NoModifier, false},
    {"Home", Qt::Key_Home, Qt::NoModifier, false},
    {"End", Qt::Key_End, Qt::NoModifier, false},
    {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, false},
    {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, false},
    {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, false},
    {"Shift+End", Qt::Key_End, Qt::ShiftModifier, false},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, false},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, false},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, true},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, false},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true},
};

} // namespace

void ClosePopups() {
    // Closing one popup can reveal another beneath it, hence the loop; the bound of four keeps a
    // popup that stays open from hanging the run.
    for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) {
        QApplication::activePopupWidget()->close();
    }
}

// ---- the session ------------------------------------------------------------------------

QString ConverterSoak::begin(TForm1& form) {
    m_form = &form;
    m_ui = Ui(&form);
    m_model = Model{};
    // copy() makes a deep copy, so frames drawn into the picture later do not alter the reference
    // that the picker checks compare with.
    m_pickerStart = m_ui.Image2->bitmap().copy();
    note(QStringLiteral("new window"));
    return preconditions();
}

QString ConverterSoak::pasteBeforeFirstTick() {
    // Half of the sessions skip this, so both kinds of start are covered.
    if (!chance(50)) {
        return {};
    }
    note(QStringLiteral("page 1 by index"));
    m_ui.PageControl1->setCurrentIndex(1);
    m_model.page = 1;
    const QString le3Before = m_ui.LabeledEdit3->text();
    // A length other than 0 fixes the size of the paste, here 30 to 120 characters, instead of
    // letting lcdPaste() draw one.
    QString error = lcdPaste(uniform(30, 120));
    return error.isEmpty() ? checkAlways(le3Before) : error;
}

QString ConverterSoak::step() {
    const Event event = pickEvent();
    ++m_counts[static_cast<std::size_t>(event)];
    // The LCD text must be read before the event, because checkAlways() allows an overlong text
    // only if it was already that long.
    const QString le3Before = m_ui.LabeledEdit3->text();
    QString error = perform(event);
    // An open popup would take the next event's click, so it is closed even when the event
    // reported an error.
    ClosePopups();
    if (error.isEmpty()) {
        error = checkAlways(le3Before);
    }
    return error;
}

// The third member is a weight and the weights add up to 101, so a digit click is drawn 14 times
// in 101 before unsuitable events are thrown out. A new event needs an entry at the position of
// its enum value.
std::span<const ConverterSoak::EventKind> ConverterSoak::eventKinds() {
    static constexpr EventKind kKinds[] = {
        {Event::DigitClick, "digit click", 14, &ConverterSoak::digitClick},
        {Event::DigitDoubleClick, "digit double click", 4, &ConverterSoak::digitDoubleClick},
        {Event::DigitDrag, "digit drag", 4, &ConverterSoak::digitDrag},
        {Event::DigitOtherButton, "digit other button", 3, &ConverterSoak::digitOtherButton},
        {Event::PickerClick, "picker click", 9, &ConverterSoak::pickerClick},
        {Event::PickerDrag, "picker drag", 2, &ConverterSoak::pickerDrag},
        {Event::ClickAnywhere, "click anywhere", 5, &ConverterSoak::clickAnywhere},
        {Event::Page, "page", 6, &ConverterSoak::page},
        {Event::Tick, "tick", 12, &ConverterSoak::tickEvent},
        {Event::NumberSystem, "number system", 4, &ConverterSoak::numberSystem},
        {Event::PortBoxPick, "port box pick", 4, &ConverterSoak::portBoxPick},
        {Event::PortBoxType, "port box type", 4, &ConverterSoak::portBoxType},
        {Event::LineLength, "line length", 4, &ConverterSoak::lineLength},
        {Event::LcdType, "LCD typing", 9, &ConverterSoak::lcdType},
        {Event::LcdPaste, "LCD paste", 5, &ConverterSoak::lcdPasteEvent},
        {Event::LcdKeys, "LCD keys", 7, &ConverterSoak::lcdKeys},
        {Event::StrayTyping, "stray typing", 2, &ConverterSoak::strayTyping},
        {Event::DigitPreset, "digit preset", 3, &ConverterSoak::digitPreset},
    };
    static_assert(std::size(kKinds) == kEventKinds);
    // The counts and perform() index the table by the event.
    static_assert([] {
        for (std::size_t i = 0; i < std::size(kKinds); ++i) {
            if (kKinds[i].event != static_cast<Event>(i)) {
                return false;
            }
        }
        return true;
    }());
    return kKinds;
}

QString ConverterSoak::counts() const {
    QStringList parts;
    for (const EventKind& kind : eventKinds()) {
        parts << QStringLiteral("%1 x%2").arg(kind.name).arg(
            m_counts[static_cast<std::size_t>(kind.event)]);
    }
    parts << QStringLiteral("typing refused x%1, pastes cut x%2").arg(m_refused).arg(m_cut);
    return parts.join(QStringLiteral(", "));
}

// ---- random choices ---------------------------------------------------------------------

ConverterSoak::Event ConverterSoak::pickEvent() {
    int total = 0;
    for (const EventKind& kind : eventKinds()) {
        total += kind.weight;
    }
    // The roll walks down the weights: 15 is not below 14, becomes 1, and 1 is below 4, so it
    // picks the double click. An event that does not suit the page leads to a new roll, which
    // keeps the proportions among the others. The loop can end on every page, since events such as
    // the tick suit them all.
    for (;;) {
        int roll = m_random.bounded(total);
        for (const EventKind& kind : eventKinds()) {
            if (roll < kind.weight) {
                if (applicable(kind.event)) {
                    return kind.event;
                }
                break;
            }
            roll -= kind.weight;
        }
    }
}

// Drags start only on the pictures, where no text can be dragged away; typing needs its
// page in front, as it would for a user.
bool ConverterSoak::applicable(Event event) const {
    switch (event) {
    case Event::DigitDrag:
        return m_model.page == 0;
    case Event::PickerDrag:
    case Event::LcdType:
    case Event::LcdPaste:
    case Event::LcdKeys:
        return m_model.page == 1;
    case Event::StrayTyping:
        return m_model.page != 2;
    // Clicks aimed at a picture are allowed on other pages too. They land on whatever is in front
    // there, and their methods then leave the picture's part of the model alone.
    default:
        return true;
    }
}

// Half of the points lie within two pixels of a segment's bounds, where an error of one pixel
// matters, 35 in 100 anywhere in the picture, and the rest may fall a little outside it.
QPoint ConverterSoak::digitPoint() {
    const int roll = m_random.bounded(100);
    if (roll < 50) { // around a segment, its outline and the gap beside it
        const rules::Covered& s = rules::kSegments[static_cast<std::size_t>(m_random.bounded(8))];
        return {uniform(s.x1 - 2, s.x2 + 2), uniform(s.y1 - 2, s.y2 + 2)};
    }
    if (roll < 85) {
        return {uniform(0, kDigitSize.width() - 1), uniform(0, kDigitSize.height() - 1)};
    }
    return {uniform(-4, kDigitSize.width() + 12), uniform(-4, kDigitSize.height() + 4)};
}

// With inside set, the point is certain to lie in the picture: grid points are within it anyway,
// and rolls from 85 up join the middle branch instead of the one that reaches beyond the edges.
QPoint ConverterSoak::pickerPoint(bool inside) {
    const int roll = m_random.bounded(100);
    const int w = kPickerSize.width() - 1;
    const int h = kPickerSize.height() - 1;
    if (roll < 35) { // on a grid line
        return chance(50) ? QPoint(rules::kCellWidth * uniform(0, rules::kColumns), uniform(0, h))
                          : QPoint(uniform(0, w), rules::kCellHeight * uniform(0, rules::kRows));
    }
    if (roll < 85 || inside) {
        return {uniform(0, w), uniform(0, h)};
    }
    return {uniform(-4, w + 5), uniform(-4, h + 5)};
}

Qt::KeyboardModifiers ConverterSoak::modifiers() {
    // No modifier fills three of the six places, so half of the clicks are plain.
    static const QList<Qt::KeyboardModifiers> kChoices{Qt::NoModifier,      Qt::NoModifier,
                                                       Qt::NoModifier,      Qt::ShiftModifier,
                                                       Qt::ControlModifier, Qt::AltModifier};
    return oneOf(kChoices);
}

char32_t ConverterSoak::randomCharacter(bool forPaste) {
    const int roll = m_random.bounded(100);
    // A tab is only ever pasted, since typing one would move the focus instead of entering a
    // character. For a paste it takes rolls 0 to 2 out of the Latin share.
    if (forPaste && roll < 3) {
        return kTab;
    }
    if (roll < 35) {
        return oneOf(kLatin);
    }
    if (roll < 70) {
        return oneOf(kRussian);
    }
    if (roll < 82) {
        return oneOf(kCodePageExtras);
    }
    return oneOf(kElsewhere);
}

// The length counts characters, not QChars: one outside the basic plane adds two QChars, so the
// text can be longer than its length in size().
QString ConverterSoak::randomText(int length, bool forPaste) {
    QString text;
    for (int i = 0; i < length; ++i) {
        const char32_t c = randomCharacter(forPaste);
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

// ---- model updates ----------------------------------------------------------------------

void ConverterSoak::note(const QString& what) {
    m_history.append(what);
    // Only the last twelve notes are kept, enough to show what led up to a failure without growing
    // through a long run.
    if (m_history.size() > 12) {
        m_history.removeFirst();
    }
}

// A left press on a tab turns to its page before anything else sees the click.
void ConverterSoak::followTab(QPoint inWindow, Qt::MouseButton button) {
    QTabBar* bar = m_ui.PageControl1->tabBar();
    // Points are given in window coordinates because a click aimed at or just beside a picture may
    // fall on the tab bar, which has its own origin.
    const QPoint inBar = bar->mapFrom(m_form, inWindow);
    if (button == Qt::LeftButton && bar->rect().contains(inBar) && bar->tabAt(inBar) >= 0) {
        m_model.page = bar->tabAt(inBar);
    }
}

void ConverterSoak::digitClicked(QPoint p) {
    // A gap or an outline gives a negative flag and changes nothing; a hit turns the segment over,
    // so a second click undoes the first.
    if (const int flag = SegmentAt(p); flag >= 0) {
        m_model.lit[static_cast<std::size_t>(flag)] = !m_model.lit[static_cast<std::size_t>(flag)];
    }
}

void ConverterSoak::pickerClicked(QPoint p) {
    // A position in no cell keeps the frame of the last cell hit, yet still counts as a pick.
    if (const auto cell = CellAt(p)) {
        m_model.pickedCell = cell;
    }
    m_model.picked = true;
}

// ---- the events -------------------------------------------------------------------------

QString ConverterSoak::perform(Event event) {
    // The index is tested before the table is read, so a value outside the enum gives an error
    // text instead of a call through a bad pointer.
    const auto index = static_cast<std::size_t>(event);
    return index < kEventKinds ? (this->*eventKinds()[index].action)()
                               : QStringLiteral("unknown event");
}

QString ConverterSoak::digitClick() {
    const QPoint p = digitPoint();
    const auto mods = modifiers();
    note(QStringLiteral("left click on the digit at %1").arg(Describe(p)));
    QTest::mouseClick(window(), Qt::LeftButton, mods, InWindow(m_ui.Image1, p));
    // The page in the model is still the one from before the click. On another page the digit is
    // not in front and cannot have received it.
    if (m_model.page == 0 && InDigit(p)) {
        digitClicked(p);
    }
    followTab(InWindow(m_ui.Image1, p), Qt::LeftButton);
    return checkDigitCentres();
}

QString ConverterSoak::digitDoubleClick() {
    const QPoint p = digitPoint();
    note(QStringLiteral("double click on the digit at %1").arg(Describe(p)));
    // A double click turns the segment over once, not twice, so the model is changed a single
    // time.
    DoubleClick(m_ui.Image1, p);
    if (m_model.page == 0 && InDigit(p)) {
        digitClicked(p);
    }
    followTab(InWindow(m_ui.Image1, p), Qt::LeftButton);
    return checkDigitCentres();
}

// Of 100 releases about 40 fall on the digit, 30 to its right and 30 outside the window, so a drag
// can end as a click or come to nothing.
QPoint ConverterSoak::dragRelease() {
    const int roll = m_random.bounded(100);
    if (roll < 40) {
        return QPoint(uniform(0, 128), uniform(0, 192));
    }
    if (roll < 70) {
        return QPoint(uniform(129, 300), uniform(0, 192)); // elsewhere on the page
    }
    return QPoint(uniform(-40, -3), uniform(-40, 150)); // off the window
}

QString ConverterSoak::digitDrag() {
    // Presses stay left of the port boxes: from selected text there a drag would start.
    const QPoint press = chance(85) ? QPoint(uniform(0, 128), uniform(0, 192))
                                    : QPoint(uniform(-4, 131), uniform(-4, 197));
    const QPoint release = dragRelease();
    const bool chord = chance(25);
    note(QStringLiteral("left press on the digit at %1, %2release at %3")
             .arg(Describe(press), chord ? QStringLiteral("right click, ") : QString(),
                  Describe(release)));
    // Press and release are sent separately, so another button can be used while the left one is
    // still down.
    QTest::mousePress(window(), Qt::LeftButton, {}, InWindow(m_ui.Image1, press));
    if (chord) {
        const QPoint q(uniform(0, 128), uniform(0, 192));
        QTest::mouseClick(window(), Qt::RightButton, {}, InWindow(m_ui.Image1, q));
    }
    // The picture holds the pointer from the left press on, so a right press then opens its
    // menu, which takes the release.
    const bool menuOpened = chord && m_model.page == 0 && InDigit(press);
    // The menu is checked before the release, because the release itself may close it.
    if (menuOpened && QApplication::activePopupWidget() != m_ui.Image1Menu) {
        return QStringLiteral("a right press on the digit opened no menu");
    }
    QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow(m_ui.Image1, release));
    // The click is where the button came up.
    if (!menuOpened && InDigit(press) && InDigit(release)) {
        // A press on one segment and a release on another turns over the second; a press or
        // release outside the digit changes none.
        digitClicked(release);
    }
    // The tab bar reacts to the press, so the press position counts here and not the release.
    followTab(InWindow(m_ui.Image1, press), Qt::LeftButton);
    return checkDigitCentres();
}

// Neither the right nor the middle button may change a segment. The model stays as it is, and the
// check at the end finds any segment that did change.
QString ConverterSoak::digitOtherButton() {
    const QPoint p = digitPoint();
    const Qt::MouseButton button = chance(50) ? Qt::RightButton : Qt::MiddleButton;
    const bool twice = chance(30);
    note(QStringLiteral("%1 %2 on the digit at %3")
             .arg(button == Qt::RightButton ? "right" : "middle", twice ? "double click" : "click",
                  Describe(p)));
    if (twice) {
        QTest::mouseDClick(window(), button, {}, InWindow(m_ui.Image1, p));
    } else {
        QTest::mouseClick(window(), button, {}, InWindow(m_ui.Image1, p));
    }
    followTab(InWindow(m_ui.Image1, p), button);
    return checkDigitCentres();
}

// A glyph chosen from the digit's menu lights its segments and leaves the dot alone.
QString ConverterSoak::digitPreset() {
    // Off the first page the event does nothing but is still counted, so its count can exceed the
    // number of presets chosen.
    if (m_model.page != 0) {
        return {};
    }
    const QPoint p(uniform(0, kDigitSize.width() - 1), uniform(0, kDigitSize.height() - 1));
    const std::size_t glyph = static_cast<std::size_t>(uniform(0, 17));
    note(QStringLiteral("preset %1 from the menu at %2")
             .arg(QString::fromUtf8(rules::kGlyphLetters[glyph].name), Describe(p)));
    QTest::mouseClick(window(), Qt::RightButton, {}, InWindow(m_ui.Image1, p));
    if (QApplication::activePopupWidget() != m_ui.Image1Menu) {
        return QStringLiteral("no menu on a right press on the digit");
    }
    // The item is found by its object name, ShowGlyph followed by the glyph's index, so the menu's
    // actions must keep these names.
    auto* item = m_ui.Image1Menu->findChild<QAction*>(QStringLiteral("ShowGlyph%1").arg(glyph));
    if (item == nullptr) {
        return QStringLiteral("no menu item for glyph %1").arg(glyph);
    }
    item->trigger();
    const std::array<bool, 8> segments = rules::GlyphSegments(glyph);
    // Only flags 0 to 6 are copied; flag 7 keeps what earlier clicks made of it.
    std::copy(segments.begin(), segments.begin() + 7, m_model.lit.begin());
    return checkDigitCentres();
}

QString ConverterSoak::pickerClick() {
    const QPoint p = pickerPoint(false);
    const bool twice = chance(20);
    note(QStringLiteral("%1 on the picker at %2")
             .arg(twice ? "double click" : "click", Describe(p)));
    if (twice) {
        DoubleClick(m_ui.Image2, p);
    } else {
        Click(m_ui.Image2, p);
    }
    // Both a single and a double click count as one pick. Picking the same cell again changes
    // nothing in the model, unlike a click on a segment.
    if (m_model.page == 1 && InPicker(p)) {
        pickerClicked(p);
    }
    followTab(InWindow(m_ui.Image2, p), Qt::LeftButton);
    return checkPicker(false);
}

QString ConverterSoak::pickerDrag() {
    // The press is always inside the picture, so only the release has to be tested below, and
    // applicable() has made sure that the picker's page is in front.
    const QPoint press = pickerPoint(true);
    const QPoint release =
        chance(40) ? pickerPoint(false) : QPoint(uniform(-60, -2), uniform(-30, 60));
    note(QStringLiteral("left press on the picker at %1, release at %2")
             .arg(Describe(press), Describe(release)));
    QTest::mousePress(window(), Qt::LeftButton, {}, InWindow(m_ui.Image2, press));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow(m_ui.Image2, release));
    if (InPicker(release)) {
        pickerClicked(release);
    }
    followTab(InWindow(m_ui.Image2, press), Qt::LeftButton);
    return checkPicker(false);
}

QString ConverterSoak::clickAnywhere() {
    QPoint p;
    do { // QTest takes (0, 0) for "no position" and clicks the middle of the window
        p = QPoint(uniform(-3, m_form->width() - 1), uniform(-3, m_form->height() - 1));
    } while (p.isNull());
    const int roll = m_random.bounded(100);
    const Qt::MouseButton button = roll < 70   ? Qt::LeftButton
                                   : roll < 85 ? Qt::RightButton
                                               : Qt::MiddleButton;
    const bool twice = chance(15);
    note(QStringLiteral("%1 %2 in the window at %3")
             .arg(button == Qt::LeftButton    ? "left"
                  : button == Qt::RightButton ? "right"
                                              : "middle",
                  twice ? "double click" : "click", Describe(p)));
    // The point is translated into both pictures' coordinates, because a click chosen for the
    // whole window may happen to fall on either of them.
    const QPoint inDigit = m_ui.Image1->mapFrom(m_form, p);
    const QPoint inPicker = m_ui.Image2->mapFrom(m_form, p);
    if (twice) {
        QTest::mouseDClick(window(), button, {}, p);
    } else {
        QTest::mouseClick(window(), button, {}, p);
    }
    // The page tested is the one from before the click; it is read back from the window only
    // afterwards, so a click that turns the page is not also taken for one on the new page's
    // picture.
    if (button == Qt::LeftButton && m_model.page == 0 && InDigit(inDigit)) {
        digitClicked(inDigit);
    }
    if (button == Qt::LeftButton && m_model.page == 1 && InPicker(inPicker)) {
        pickerClicked(inPicker);
    }
    // Tabs and radio buttons belong to Qt; follow what they did.
    m_model.page = m_ui.PageControl1->currentIndex();
    m_model.system = checkedSystem();
    return checkDigitCentres();
}

QString ConverterSoak::page() {
    const int page = uniform(0, 2);
    const bool byTab = chance(40);
    note(QStringLiteral("page %1 %2").arg(page).arg(byTab ? "by its tab" : "by index"));
    if (byTab) {
        QTabBar* bar = m_ui.PageControl1->tabBar();
        QTest::mouseClick(window(), Qt::LeftButton, {}, InWindow(bar, bar->tabRect(page).center()));
    } else {
        m_ui.PageControl1->setCurrentIndex(page);
    }
    // The model takes the intended page, not the one the window reports, so a tab that failed to
    // turn is found by checkAlways().
    m_model.page = page;
    return {};
}

QString ConverterSoak::tickEvent() {
    note(QStringLiteral("tick on page %1").arg(m_model.page));
    return tick();
}

// A click inside the radio button's click area.
void ConverterSoak::clickNumberSystem() {
    const int index = uniform(0, 2);
    QRadioButton* button = m_ui.RadioGroup1->button(index);
    // The widget can be wider than the part that reacts to the mouse, so the style is asked for
    // the click area of this button with its text.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect hit =
        button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button);
    // Staying one pixel inside the area avoids its border, where a hit could depend on rounding in
    // the style.
    const QPoint p(uniform(hit.left() + 1, hit.right() - 1),
                   uniform(hit.top() + 1, hit.bottom() - 1));
    note(QStringLiteral("click number system %1 at %2").arg(index).arg(Describe(p)));
    QTest::mouseClick(window(), Qt::LeftButton, {}, InWindow(button, p));
    // On another page the button is not in front, so the click misses it and the number system
    // must stay as it was.
    if (m_model.page == 0) {
        m_model.system = index;
    }
}

QString ConverterSoak::numberSystem() {
    const int roll = m_random.bounded(100);
    if (roll < 60) {
        clickNumberSystem();
    } else {
        // One call in ten sets an index out of range, -1 or 3. Both must leave no system chosen,
        // so the model records -1 for either.
        const int index = roll < 90 ? uniform(0, 2) : (chance(50) ? -1 : 3);
        note(QStringLiteral("set number system index %1").arg(index));
        m_ui.RadioGroup1->setItemIndex(index);
        m_model.system = index >= 0 && index <= 2 ? index : -1;
    }
    if (m_ui.RadioGroup1->itemIndex() != m_model.system) {
        return QStringLiteral("number system index %1, expected %2")
            .arg(m_ui.RadioGroup1->itemIndex())
            .arg(m_model.system);
    }
    return {};
}

QString ConverterSoak::portBoxPick() {
    const int i = uniform(0, 7);
    QComboBox* box = m_ui.ComboBox[static_cast<std::size_t>(i)];
    if (chance(60)) {
        const int item = uniform(0, 7);
        note(QStringLiteral("ComboBox%1 item %2").arg(i + 1).arg(item));
        // The model is not touched: the form takes the box over at the next segment-page tick, and
        // tickSegmentPage() reads the box texts itself then.
        box->setCurrentIndex(item);
    } else {
        const bool up = chance(50);
        note(QStringLiteral("ComboBox%1 key %2").arg(i + 1).arg(up ? "up" : "down"));
        QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
    }
    return checkItems(box, PortItems());
}

QString ConverterSoak::portBoxType() {
    // Besides the digits there are numbers out of range, digits with blanks or a leading zero, a
    // Cyrillic letter that looks like 3, a full-width 3, an emoji and the empty text.
    static const QStringList kTexts{"0",  "1",  "2",  "3", "4", "5",  "6",  "7", "8",  "9", " 3",
                                    "3 ", "-1", "07", "x", "З", "３", "12", "😀", "4a", "",  "00"};
    const int i = uniform(0, 7);
    QComboBox* box = m_ui.ComboBox[static_cast<std::size_t>(i)];
    const QString text = oneOf(kTexts);
    const bool replace = chance(65);
    const bool enter = chance(40);
    note(QStringLiteral("type \"%1\" into ComboBox%2%3%4")
             .arg(text)
             .arg(i + 1)
             .arg(replace ? " over its text" : "", enter ? " and Enter" : ""));
    if (replace) {
        box->lineEdit()->selectAll();
        // Typing an empty text sends no key and would leave the selected text in place, so Delete
        // clears the box instead.
        if (text.isEmpty()) {
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        }
    }
    TypeText(box->lineEdit(), text);
    // Enter makes an editable combo box act on its text, while without it the text just stands
    // there; the item list must be the same after both.
    if (enter) {
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    return checkItems(box, PortItems());
}

QString ConverterSoak::lineLength() {
    QComboBox* box = m_ui.ComboBox9;
    const int roll = m_random.bounded(100);
    if (roll < 50) {
        const int item = uniform(0, 5);
        note(QStringLiteral("ComboBox9 item %1").arg(item));
        // The model's line length stays behind until the next LCD-page tick, so the limit of the
        // LCD field must not follow the box at once.
        box->setCurrentIndex(item);
    } else if (roll < 75) {
        const bool up = chance(50);
        note(QStringLiteral("ComboBox9 key %1").arg(up ? "up" : "down"));
        QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
    } else {
        static const QStringList kTexts{"8", "12",  "16", "20", "24", "40", "33",
                                        "0", "abc", "1",  "4",  "",   "16 "};
        const QString text = oneOf(kTexts);
        note(QStringLiteral("type \"%1\" over ComboBox9").arg(text));
        box->lineEdit()->selectAll();
        // As with the port boxes, an empty choice needs a Delete, since there is nothing to type
        // over the selection.
        if (text.isEmpty()) {
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        }
        TypeText(box->lineEdit(), text);
        if (chance(40)) {
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        }
    }
    return checkItems(box, LengthItems());
}

QString ConverterSoak::lcdType() {
    // Most texts are short; 15 in 100 have 13 to 45 characters, so that typing also runs into a
    // full field.
    const int length = chance(85) ? uniform(1, 12) : uniform(13, 45);
    const QString text = randomText(length, false);
    note(QStringLiteral("type \"%1\" into LabeledEdit3").arg(text));
    // Going by code points types an emoji as one character; going by QChars would send its two
    // halves separately.
    for (const uint u : text.toUcs4()) {
        const char32_t c = u;
        if (QString error = typeOneCharacter(QString::fromUcs4(&c, 1)); !error.isEmpty()) {
            return error;
        }
    }
    return {};
}

// Typing goes in while it fits; into a full box it is refused, and over a selection in an
// overfull box it may replace the selection or just take it away.
QString ConverterSoak::typeOneCharacter(const QString& character) {
    codeconv::LabeledEdit* edit = m_ui.LabeledEdit3;
    // The text and selection are captured before typing, since the expected results are built from
    // them and the key press changes both.
    const EditState before(edit);
    TypeText(edit, character);
    const QString after = edit->text();
    const QString inserted = before.replacedBy(character);
    const QString removed = before.replacedBy({});
    std::optional<QString> expected;
    // With limit 8 and three of eight characters selected, five remain and 5 + 1 fits, so the
    // character goes in. With eight and no selection, 8 + 1 does not fit and typing is refused.
    // With two of twelve selected, ten remain, and no single result is expected.
    if (limit() == 0 || CodePoints(removed) + 1 <= limit()) {
        expected = inserted;
    } else if (!before.selection) {
        expected = before.text; // full: typing is refused
        ++m_refused;
    }
    if (expected ? after != *expected : (after != inserted && after != removed)) {
        return QStringLiteral("typing \"%1\" at %2 into \"%3\" (limit %4) gave \"%5\"")
            .arg(character)
            .arg(before.start)
            .arg(before.text)
            .arg(limit())
            .arg(after);
    }
    return {};
}

QString ConverterSoak::lcdPasteEvent() {
    return lcdPaste();
}

QString ConverterSoak::lcdPaste(int length) {
    codeconv::LabeledEdit* edit = m_ui.LabeledEdit3;
    // Length 0 asks for a random one: 60 in 100 pastes have up to 20 characters, 25 have 21 to 80,
    // and 15 have up to 2000.
    if (length == 0) {
        const int roll = m_random.bounded(100);
        length = roll < 60 ? uniform(1, 20) : roll < 85 ? uniform(21, 80) : uniform(81, 2000);
    }
    const QString clip = randomText(length, true);
    const int how = m_random.bounded(3);
    const EditState before(edit);
    note(QStringLiteral("%1 of %2 characters \"%3\" at %4-%5 into \"%6\"")
             .arg(how == 0   ? "Ctrl+V"
                  : how == 1 ? "paste()"
                             : "insert()")
             .arg(CodePoints(clip))
             .arg(clip.left(60))
             .arg(before.start)
             .arg(before.end)
             .arg(before.text.left(60)));
    // The three ways in must obey the same limit. insert() takes the text directly, while the
    // other two read it from the clipboard, which is filled just before.
    if (how == 2) {
        edit->insert(clip);
    } else {
        QGuiApplication::clipboard()->setText(clip);
        if (how == 0) {
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            edit->paste();
        }
    }
    return pasteResult(before, clip, edit->text());
}

QString ConverterSoak::pasteResult(const EditState& before, const QString& clip,
                                   const QString& after) {
    const int base = CodePoints(before.replacedBy({}));
    // Room is what the limit leaves once the selection is gone. With limit 8 and a base of 12 the
    // difference is -4, so it is raised to 0 and nothing may come in.
    const int room = std::max(0, limit() - base);
    if (limit() == 0 || base + CodePoints(clip) <= limit()) {
        return after == before.replacedBy(clip)
                   ? QString()
                   : QStringLiteral("a paste that fits gave \"%1\"").arg(after);
    }
    if (!before.selection) {
        ++m_cut;
        // With limit 8, five characters present and six pasted, the room is 3, so exactly the
        // first three must arrive at the cursor. Cutting by code points keeps a character made of
        // two QChars whole.
        return after == before.replacedBy(FirstCodePoints(clip, room))
                   ? QString()
                   : QStringLiteral("a paste cut to %1 characters gave \"%2\"")
                         .arg(room)
                         .arg(after);
    }
    // Over a selection in an overfull box: the selection goes, some of the paste comes in,
    // and nothing grows past the limit that was not already there.
    const bool framed = after.startsWith(before.head()) && after.endsWith(before.tail()) &&
                        after.size() >= before.head().size() + before.tail().size();
    // The size condition above keeps head and tail from overlapping: with head "ab" and tail "b",
    // a result "ab" starts and ends correctly but is too short, and the length passed here would
    // be negative.
    const QString middle =
        framed ? after.mid(before.head().size(),
                           after.size() - before.head().size() - before.tail().size())
               : QString();
    // What came in must be the beginning of the clip and must at least fill the room. Too much is
    // not judged here; checkLcdText() finds it by the growth of the text.
    if (!framed || !clip.startsWith(middle) ||
        CodePoints(middle) < std::min(CodePoints(clip), room)) {
        return QStringLiteral("a paste over a selection gave \"%1\"").arg(after);
    }
    return {};
}

QString ConverterSoak::lcdKeys() {
    codeconv::LabeledEdit* edit = m_ui.LabeledEdit3;
    const int presses = uniform(1, 5);
    QStringList names;
    for (int i = 0; i < presses; ++i) {
        names << QString::fromLatin1(kKeys[m_random.bounded(int(std::size(kKeys)))].name);
    }
    // Random keys rarely empty the field, so 15 in 100 sequences are replaced by one that selects
    // and deletes everything.
    if (chance(15)) {
        names = QStringList{"Ctrl+A", "Delete"};
    }
    note(QStringLiteral("keys %1 in LabeledEdit3").arg(names.join(' ')));
    for (const QString& name : names) {
        // The result is dereferenced without a test for the end, which holds because each name was
        // taken from the table or is spelled as in it; a new fixed sequence must keep to that.
        const Key& key = *std::find_if(std::begin(kKeys), std::end(kKeys),
                                       [&](const Key& k) { return name == k.name; });
        const QString before = edit->text();
        QTest::keyClick(edit, key.key, key.modifiers);
        const QString after = edit->text();
        // An editing key may only remove text, and a moving, selecting or copying key may not
        // change it at all.
        if (key.edits ? !IsDeletion(before, after) : after != before) {
            return QStringLiteral("%1 turned \"%2\" into \"%3\"").arg(name, before, after);
        }
    }
    return {};
}

QString ConverterSoak::strayTyping() {
    QWidget* target = nullptr;
    // The help page is excluded by applicable(), so any page other than 0 is the LCD page here.
    if (m_model.page == 0) {
        target = chance(50) ? static_cast<QWidget*>(m_ui.LabeledEdit1) : m_ui.LabeledEdit2;
    } else {
        target = m_ui.Memo1;
    }
    const QString text = randomText(uniform(1, 8), false);
    note(QStringLiteral("type \"%1\" into %2").arg(text, target->objectName()));
    // The model is left alone, because typing into an output is not input. On the LCD page the
    // next tick must show the expected memo again, and on the segment page the expected outputs if
    // a number system is chosen.
    TypeText(target, text);
    return {};
}

} // namespace soak
