// A long seeded stream of random user actions on the converter window, checked after every
// action against a model that knows the window's rules but shares only the LCD table with its
// code. A failure names the seed and the action, so SOAK_SEED and SOAK_EVENTS replay it.

#include "FormFixture.h"
#include "GlyphTable.h"

#include "controls/BitmapPicture.h"
#include "controls/LabeledEdit.h"
#include "controls/RadioGroup.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <optional>

using namespace codeconv;

namespace {

constexpr quint32 kDefaultSeed = 0x5EC0DE01;
constexpr int kDefaultEvents = 20000;

quint32 SoakSeed() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("SOAK_SEED").toUInt(&ok, 0);
    return ok ? seed : kDefaultSeed;
}

int SoakEvents() {
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("SOAK_EVENTS", &ok);
    return ok && events > 0 ? events : kDefaultEvents;
}

// ---- What the window promises, written down independently of its code -------------------

// Pixels each segment covers, corners included; the outermost ring is its black outline.
struct Covered {
    int x1, y1, x2, y2;
};
constexpr Covered kSegments[8] = {
    {26, 12, 80, 28},  {26, 92, 80, 108}, {26, 172, 80, 188},  {4, 28, 20, 92},
    {86, 28, 102, 92}, {4, 108, 20, 172}, {86, 108, 102, 172}, {108, 172, 124, 188},
};
constexpr QSize kDigitSize(129, 193);
const QRgb kGreen = qRgb(0, 180, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

// A click toggles the segment whose corner points, one pixel beyond the covered area at the
// bottom right, hold it strictly between them.
int SegmentAt(QPoint p) {
    for (int flag = 0; flag < 8; ++flag) {
        const Covered& s = kSegments[flag];
        if (s.x1 < p.x() && p.x() < s.x2 + 1 && s.y1 < p.y() && p.y() < s.y2 + 1) {
            return flag;
        }
    }
    return -1;
}

// The picker: 6 x 5 cells of 19 x 25 pixels between grid lines.
constexpr int kCellWidth = 19;
constexpr int kCellHeight = 25;
constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr QSize kPickerSize(115, 126);
// Character-generator code of each picker cell.
constexpr int kSymbolCodes[30] = {
    0x7B, 0x7C, 0x7D, 0x7E, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCE, 0xCF, 0xD1, 0xD2, 0xD3, 0xD6,
    0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xE8, 0xE9, 0xED, 0xEE, 0xEF, 0xF4, 0xFF,
};

std::optional<int> CellAt(QPoint p) {
    const int x = p.x();
    const int y = p.y();
    if (x <= 0 || y <= 0 || x >= kColumns * kCellWidth || y >= kRows * kCellHeight ||
        x % kCellWidth == 0 || y % kCellHeight == 0) {
        return std::nullopt;
    }
    return kColumns * (y / kCellHeight) + x / kCellWidth;
}

bool IsGridLine(int x, int y) {
    return x % kCellWidth == 0 || y % kCellHeight == 0;
}

bool OnFrame(int cell, int x, int y) {
    const int left = kCellWidth * (cell % kColumns);
    const int top = kCellHeight * (cell / kColumns);
    const int right = left + kCellWidth;
    const int bottom = top + kCellHeight;
    return ((x == left || x == right) && y >= top && y <= bottom) ||
           ((y == top || y == bottom) && x >= left && x <= right);
}

const QStringList kPortItems{"0", "1", "2", "3", "4", "5", "6", "7"};
const QStringList kLengthItems{"8", "12", "16", "20", "24", "40"};
constexpr int kLengths[6] = {8, 12, 16, 20, 24, 40};
constexpr int kCodedChars = 40;

QString Hex2(int value) {
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

int CodePoints(const QString& text) {
    return static_cast<int>(text.toUcs4().size());
}

QString FirstCodePoints(const QString& text, int count) {
    const QList<uint> all = text.toUcs4();
    const QList<uint> kept = all.mid(0, std::clamp<qsizetype>(count, 0, all.size()));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

bool HasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return true;
        }
    }
    return false;
}

// Qt's own code page converter, one fresh encoder per character since its error flag
// survives resetState(). The LCD table itself is checked entry by entry in LcdTextTest.
class LcdCoder {
public:
    int lcdCode(char32_t codePoint) {
        if (const auto it = m_cache.constFind(codePoint); it != m_cache.cend()) {
            return *it;
        }
        QStringEncoder encoder("windows-1251");
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&codePoint, 1));
        const bool single = bytes.size() == 1 && !encoder.hasError();
        const auto cp1251 = static_cast<Byte>(single ? bytes[0] : '?');
        const int code = ToLcdCode(cp1251);
        m_cache.insert(codePoint, code);
        return code;
    }

private:
    QHash<char32_t, int> m_cache;
};

// Characters to type and paste. U+0098 stays out: Qt's converter gives it the byte 0x98,
// which the code page leaves undefined and the window deliberately codes as "?". Line breaks
// stay out too: the one-line edit keeps a pasted one and the memo then breaks its line.
QList<char32_t> CodePointList(const QString& text) {
    QList<char32_t> list;
    for (const uint u : text.toUcs4()) {
        list.append(u);
    }
    return list;
}
const QList<char32_t> kLatin =
    CodePointList(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "
                                 "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"));
const QList<char32_t> kRussian = CodePointList(
    QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"));
const QList<char32_t> kCodePageExtras = CodePointList(
    QStringLiteral("€‚„…†‡‰‹›‘’“”•–—™№§©«»®°±µ¶·¤¦¬ЂЃѓЉЊЌЋЏђљњќћџЎўЈҐґЄєЇїІіЅѕј\u00A0\u00AD"));
const QList<char32_t> kElsewhere = CodePointList(QStringLiteral("ℵßéñÖäΩ∑→✓中文字汉😀🎉𝄞ẞ"));
constexpr char32_t kTab = U'\t';

struct Model {
    std::array<bool, 8> lit{};
    std::array<bool, 8> portBits{};
    int page = 0;
    int system = 0;
    int lineLength = 0;
    std::array<int, kCodedChars> lcdCodes{};
    QString lcdText;
    std::optional<int> pickedCell;
    bool picked = false; // the code field has been written
};

// Text, selection and cursor of a line edit just before an edit.
struct EditState {
    QString text;
    int start = 0; // where the edit begins: selection start or cursor
    int end = 0;   // where the untouched tail begins
    bool selection = false;

    explicit EditState(const QLineEdit* edit) : text(edit->text()) {
        selection = edit->hasSelectedText();
        start = selection ? edit->selectionStart() : edit->cursorPosition();
        end = selection ? start + static_cast<int>(edit->selectedText().size())
                        : edit->cursorPosition();
    }
    [[nodiscard]] QString head() const { return text.left(start); }
    [[nodiscard]] QString tail() const { return text.mid(end); }
    [[nodiscard]] QString replacedBy(const QString& middle) const {
        return head() + middle + tail();
    }
};

// Whether `after` is `before` with one run of characters taken out.
bool IsDeletion(const QString& before, const QString& after) {
    if (after.size() > before.size()) {
        return false;
    }
    qsizetype prefix = 0;
    while (prefix < after.size() && after[prefix] == before[prefix]) {
        ++prefix;
    }
    return after.mid(prefix) == before.right(after.size() - prefix);
}

class ConverterSoak {
public:
    enum class Event {
        DigitClick,
        DigitDoubleClick,
        DigitDrag,
        DigitOtherButton,
        PickerClick,
        PickerDrag,
        ClickAnywhere,
        Page,
        Tick,
        NumberSystem,
        PortBoxPick,
        PortBoxType,
        LineLength,
        LcdType,
        LcdPaste,
        LcdKeys,
        StrayTyping,
        DigitPreset,
    };

    explicit ConverterSoak(quint32 seed) : m_random(seed) {}

    // Starts over on a fresh window, as a user restarting the program.
    QString begin(TForm1& form) {
        m_form = &form;
        m_model = Model{};
        m_pickerStart = form.Image2->bitmap().copy();
        note(QStringLiteral("new window"));
        return preconditions();
    }

    // Events until the next restart.
    int sessionLength() { return uniform(300, 2500); }

    // Text pasted before the first tick meets no limit yet, so it can outgrow every line.
    QString pasteBeforeFirstTick() {
        if (!chance(50)) {
            return {};
        }
        note(QStringLiteral("page 1 by index"));
        m_form->PageControl1->setCurrentIndex(1);
        m_model.page = 1;
        const QString le3Before = m_form->LabeledEdit3->text();
        QString error = lcdPaste(uniform(30, 120));
        return error.isEmpty() ? checkAlways(le3Before) : error;
    }

    // Things the stream relies on: both pictures drawn and wholly clickable.
    QString preconditions() {
        if (m_form->Image1->bitmap().size() != kDigitSize) {
            return QStringLiteral("digit not drawn");
        }
        if (m_form->Image1->visibleRegion() != QRegion(QRect(QPoint(0, 0), kDigitSize))) {
            return QStringLiteral("digit partly hidden");
        }
        if (m_pickerStart.size() != kPickerSize) {
            return QStringLiteral("picker not drawn");
        }
        for (int y = 0; y < kPickerSize.height(); ++y) {
            for (int x = 0; x < kPickerSize.width(); ++x) {
                if (IsGridLine(x, y) && m_pickerStart.pixel(x, y) != kBlack) {
                    return QStringLiteral("grid pixel %1, %2 not black").arg(x).arg(y);
                }
            }
        }
        return checkAlways(m_form->LabeledEdit3->text());
    }

    QString step() {
        const Event event = pickEvent();
        ++m_counts[static_cast<std::size_t>(event)];
        const QString le3Before = m_form->LabeledEdit3->text();
        QString error = perform(event);
        ClosePopups();
        if (error.isEmpty()) {
            error = checkAlways(le3Before);
        }
        return error;
    }

    // How often each kind of event ran, for the log.
    [[nodiscard]] QString counts() const {
        static const char* const kNames[] = {
            "digit click",  "digit double click", "digit drag",     "digit other button",
            "picker click", "picker drag",        "click anywhere", "page",
            "tick",         "number system",      "port box pick",  "port box type",
            "line length",  "LCD typing",         "LCD paste",      "LCD keys",
            "stray typing", "digit preset"};
        QStringList parts;
        for (std::size_t i = 0; i < m_counts.size(); ++i) {
            parts << QStringLiteral("%1 x%2").arg(kNames[i]).arg(m_counts[i]);
        }
        parts << QStringLiteral("typing refused x%1, pastes cut x%2").arg(m_refused).arg(m_cut);
        return parts.join(QStringLiteral(", "));
    }

    [[nodiscard]] QString history() const { return m_history.join(QStringLiteral("\n  ")); }

private:
    // ---- random choices ---------------------------------------------------------------
    int uniform(int low, int high) { return m_random.bounded(low, high + 1); } // inclusive
    bool chance(int percent) { return m_random.bounded(100) < percent; }
    template <typename T> const T& oneOf(const QList<T>& list) {
        return list[m_random.bounded(static_cast<int>(list.size()))];
    }

    Event pickEvent() {
        struct Weighted {
            Event event;
            int weight;
        };
        static constexpr Weighted kWeights[] = {
            {Event::DigitClick, 14},   {Event::DigitDoubleClick, 4},
            {Event::DigitDrag, 4},     {Event::DigitOtherButton, 3},
            {Event::PickerClick, 9},   {Event::PickerDrag, 2},
            {Event::ClickAnywhere, 5}, {Event::Page, 6},
            {Event::Tick, 12},         {Event::NumberSystem, 4},
            {Event::PortBoxPick, 4},   {Event::PortBoxType, 4},
            {Event::LineLength, 4},    {Event::LcdType, 9},
            {Event::LcdPaste, 5},      {Event::LcdKeys, 7},
            {Event::StrayTyping, 2},   {Event::DigitPreset, 3},
        };
        int total = 0;
        for (const Weighted& w : kWeights) {
            total += w.weight;
        }
        for (;;) {
            int roll = m_random.bounded(total);
            for (const Weighted& w : kWeights) {
                if (roll < w.weight) {
                    if (applicable(w.event)) {
                        return w.event;
                    }
                    break;
                }
                roll -= w.weight;
            }
        }
    }

    // Drags start only on the pictures, where no text can be dragged away; typing needs its
    // page in front, as it would for a user.
    [[nodiscard]] bool applicable(Event event) const {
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
        default:
            return true;
        }
    }

    void note(const QString& what) {
        m_history.append(what);
        if (m_history.size() > 12) {
            m_history.removeFirst();
        }
    }

    QWindow* window() const { return m_form->windowHandle(); }

    QPoint digitPoint() {
        const int roll = m_random.bounded(100);
        if (roll < 50) { // around a segment, its outline and the gap beside it
            const Covered& s = kSegments[m_random.bounded(8)];
            return {uniform(s.x1 - 2, s.x2 + 2), uniform(s.y1 - 2, s.y2 + 2)};
        }
        if (roll < 85) {
            return {uniform(0, kDigitSize.width() - 1), uniform(0, kDigitSize.height() - 1)};
        }
        return {uniform(-4, kDigitSize.width() + 12), uniform(-4, kDigitSize.height() + 4)};
    }

    QPoint pickerPoint(bool inside) {
        const int roll = m_random.bounded(100);
        const int w = kPickerSize.width() - 1;
        const int h = kPickerSize.height() - 1;
        if (roll < 35) { // on a grid line
            return chance(50) ? QPoint(kCellWidth * uniform(0, kColumns), uniform(0, h))
                              : QPoint(uniform(0, w), kCellHeight * uniform(0, kRows));
        }
        if (roll < 85 || inside) {
            return {uniform(0, w), uniform(0, h)};
        }
        return {uniform(-4, w + 5), uniform(-4, h + 5)};
    }

    static bool InDigit(QPoint p) { return QRect(QPoint(0, 0), kDigitSize).contains(p); }
    static bool InPicker(QPoint p) { return QRect(QPoint(0, 0), kPickerSize).contains(p); }

    Qt::KeyboardModifiers modifiers() {
        static const QList<Qt::KeyboardModifiers> kChoices{Qt::NoModifier,      Qt::NoModifier,
                                                           Qt::NoModifier,      Qt::ShiftModifier,
                                                           Qt::ControlModifier, Qt::AltModifier};
        return oneOf(kChoices);
    }

    // A left press on a tab turns to its page before anything else sees the click.
    void followTab(QPoint inWindow, Qt::MouseButton button) {
        QTabBar* bar = m_form->PageControl1->tabBar();
        const QPoint inBar = bar->mapFrom(m_form, inWindow);
        if (button == Qt::LeftButton && bar->rect().contains(inBar) && bar->tabAt(inBar) >= 0) {
            m_model.page = bar->tabAt(inBar);
        }
    }

    static QString Describe(QPoint p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

    // ---- model updates for clicks -----------------------------------------------------
    void digitClicked(QPoint p) {
        if (const int flag = SegmentAt(p); flag >= 0) {
            m_model.lit[static_cast<std::size_t>(flag)] =
                !m_model.lit[static_cast<std::size_t>(flag)];
        }
    }

    void pickerClicked(QPoint p) {
        if (const auto cell = CellAt(p)) {
            m_model.pickedCell = cell;
        }
        m_model.picked = true;
    }

    // ---- the events -------------------------------------------------------------------
    QString perform(Event event) {
        switch (event) {
        case Event::DigitClick: {
            const QPoint p = digitPoint();
            const auto mods = modifiers();
            note(QStringLiteral("left click on the digit at %1").arg(Describe(p)));
            QTest::mouseClick(window(), Qt::LeftButton, mods, InWindow(m_form->Image1, p));
            if (m_model.page == 0 && InDigit(p)) {
                digitClicked(p);
            }
            followTab(InWindow(m_form->Image1, p), Qt::LeftButton);
            return checkDigitCentres();
        }
        case Event::DigitDoubleClick: {
            const QPoint p = digitPoint();
            note(QStringLiteral("double click on the digit at %1").arg(Describe(p)));
            DoubleClick(m_form->Image1, p);
            if (m_model.page == 0 && InDigit(p)) {
                digitClicked(p);
            }
            followTab(InWindow(m_form->Image1, p), Qt::LeftButton);
            return checkDigitCentres();
        }
        case Event::DigitDrag: {
            // Presses stay left of the port boxes: from selected text there a drag would start.
            const QPoint press = chance(85) ? QPoint(uniform(0, 128), uniform(0, 192))
                                            : QPoint(uniform(-4, 131), uniform(-4, 197));
            QPoint release;
            const int roll = m_random.bounded(100);
            if (roll < 40) {
                release = QPoint(uniform(0, 128), uniform(0, 192));
            } else if (roll < 70) {
                release = QPoint(uniform(129, 300), uniform(0, 192)); // elsewhere on the page
            } else {
                release = QPoint(uniform(-40, -3), uniform(-40, 150)); // off the window
            }
            const bool chord = chance(25);
            note(QStringLiteral("left press on the digit at %1, %2release at %3")
                     .arg(Describe(press), chord ? QStringLiteral("right click, ") : QString(),
                          Describe(release)));
            QTest::mousePress(window(), Qt::LeftButton, {}, InWindow(m_form->Image1, press));
            if (chord) {
                const QPoint q(uniform(0, 128), uniform(0, 192));
                QTest::mouseClick(window(), Qt::RightButton, {}, InWindow(m_form->Image1, q));
            }
            // The picture holds the pointer from the left press on, so a right press then
            // opens its menu, which takes the release.
            const bool menuOpened =
                chord && m_model.page == 0 && QRect(QPoint(0, 0), kDigitSize).contains(press);
            if (menuOpened && QApplication::activePopupWidget() != m_form->Image1Menu) {
                return QStringLiteral("a right press on the digit opened no menu");
            }
            QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow(m_form->Image1, release));
            // The click is where the button came up.
            if (!menuOpened && InDigit(press) && InDigit(release)) {
                digitClicked(release);
            }
            followTab(InWindow(m_form->Image1, press), Qt::LeftButton);
            return checkDigitCentres();
        }
        case Event::DigitOtherButton: {
            const QPoint p = digitPoint();
            const Qt::MouseButton button = chance(50) ? Qt::RightButton : Qt::MiddleButton;
            const bool twice = chance(30);
            note(QStringLiteral("%1 %2 on the digit at %3")
                     .arg(button == Qt::RightButton ? "right" : "middle",
                          twice ? "double click" : "click", Describe(p)));
            if (twice) {
                QTest::mouseDClick(window(), button, {}, InWindow(m_form->Image1, p));
            } else {
                QTest::mouseClick(window(), button, {}, InWindow(m_form->Image1, p));
            }
            followTab(InWindow(m_form->Image1, p), button);
            return checkDigitCentres();
        }
        case Event::DigitPreset:
            return digitPreset();
        case Event::PickerClick: {
            const QPoint p = pickerPoint(false);
            const bool twice = chance(20);
            note(QStringLiteral("%1 on the picker at %2")
                     .arg(twice ? "double click" : "click", Describe(p)));
            if (twice) {
                DoubleClick(m_form->Image2, p);
            } else {
                Click(m_form->Image2, p);
            }
            if (m_model.page == 1 && InPicker(p)) {
                pickerClicked(p);
            }
            followTab(InWindow(m_form->Image2, p), Qt::LeftButton);
            return checkPicker(false);
        }
        case Event::PickerDrag: {
            const QPoint press = pickerPoint(true);
            const QPoint release =
                chance(40) ? pickerPoint(false) : QPoint(uniform(-60, -2), uniform(-30, 60));
            note(QStringLiteral("left press on the picker at %1, release at %2")
                     .arg(Describe(press), Describe(release)));
            QTest::mousePress(window(), Qt::LeftButton, {}, InWindow(m_form->Image2, press));
            QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow(m_form->Image2, release));
            if (InPicker(release)) {
                pickerClicked(release);
            }
            followTab(InWindow(m_form->Image2, press), Qt::LeftButton);
            return checkPicker(false);
        }
        case Event::ClickAnywhere:
            return clickAnywhere();
        case Event::Page: {
            const int page = uniform(0, 2);
            const bool byTab = chance(40);
            note(QStringLiteral("page %1 %2").arg(page).arg(byTab ? "by its tab" : "by index"));
            if (byTab) {
                QTabBar* bar = m_form->PageControl1->tabBar();
                QTest::mouseClick(window(), Qt::LeftButton, {},
                                  InWindow(bar, bar->tabRect(page).center()));
            } else {
                m_form->PageControl1->setCurrentIndex(page);
            }
            m_model.page = page;
            return {};
        }
        case Event::Tick:
            note(QStringLiteral("tick on page %1").arg(m_model.page));
            return tick();
        case Event::NumberSystem:
            return numberSystem();
        case Event::PortBoxPick:
            return portBoxPick();
        case Event::PortBoxType:
            return portBoxType();
        case Event::LineLength:
            return lineLength();
        case Event::LcdType:
            return lcdType();
        case Event::LcdPaste:
            return lcdPaste();
        case Event::LcdKeys:
            return lcdKeys();
        case Event::StrayTyping:
            return strayTyping();
        }
        return QStringLiteral("unknown event");
    }

    // A glyph chosen from the digit's menu lights its segments and leaves the dot alone.
    QString digitPreset() {
        if (m_model.page != 0) {
            return {};
        }
        const QPoint p(uniform(0, kDigitSize.width() - 1), uniform(0, kDigitSize.height() - 1));
        const std::size_t glyph = static_cast<std::size_t>(uniform(0, 17));
        note(QStringLiteral("preset %1 from the menu at %2")
                 .arg(QString::fromUtf8(kGlyphLetters[glyph].name), Describe(p)));
        QTest::mouseClick(window(), Qt::RightButton, {}, InWindow(m_form->Image1, p));
        if (QApplication::activePopupWidget() != m_form->Image1Menu) {
            return QStringLiteral("no menu on a right press on the digit");
        }
        auto* item =
            m_form->Image1Menu->findChild<QAction*>(QStringLiteral("ShowGlyph%1").arg(glyph));
        if (item == nullptr) {
            return QStringLiteral("no menu item for glyph %1").arg(glyph);
        }
        item->trigger();
        const std::array<bool, 8> segments = GlyphSegments(glyph);
        std::copy(segments.begin(), segments.begin() + 7, m_model.lit.begin());
        return checkDigitCentres();
    }

    QString clickAnywhere() {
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
        const QPoint inDigit = m_form->Image1->mapFrom(m_form, p);
        const QPoint inPicker = m_form->Image2->mapFrom(m_form, p);
        if (twice) {
            QTest::mouseDClick(window(), button, {}, p);
        } else {
            QTest::mouseClick(window(), button, {}, p);
        }
        if (button == Qt::LeftButton) {
            if (m_model.page == 0 && InDigit(inDigit)) {
                digitClicked(inDigit);
            }
            if (m_model.page == 1 && InPicker(inPicker)) {
                pickerClicked(inPicker);
            }
        }
        // Tabs and radio buttons belong to Qt; follow what they did.
        m_model.page = m_form->PageControl1->currentIndex();
        m_model.system = checkedSystem();
        return checkDigitCentres();
    }

    QString numberSystem() {
        const int roll = m_random.bounded(100);
        if (roll < 60) {
            const int index = uniform(0, 2);
            QRadioButton* button = m_form->RadioGroup1->button(index);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect hit =
                button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button);
            const QPoint p(uniform(hit.left() + 1, hit.right() - 1),
                           uniform(hit.top() + 1, hit.bottom() - 1));
            note(QStringLiteral("click number system %1 at %2").arg(index).arg(Describe(p)));
            QTest::mouseClick(window(), Qt::LeftButton, {}, InWindow(button, p));
            if (m_model.page == 0) {
                m_model.system = index;
            }
        } else {
            const int index = roll < 90 ? uniform(0, 2) : (chance(50) ? -1 : 3);
            note(QStringLiteral("set number system index %1").arg(index));
            m_form->RadioGroup1->setItemIndex(index);
            m_model.system = index >= 0 && index <= 2 ? index : -1;
        }
        if (m_form->RadioGroup1->itemIndex() != m_model.system) {
            return QStringLiteral("number system index %1, expected %2")
                .arg(m_form->RadioGroup1->itemIndex())
                .arg(m_model.system);
        }
        return {};
    }

    QString portBoxPick() {
        const int i = uniform(0, 7);
        QComboBox* box = m_form->ComboBox[i];
        if (chance(60)) {
            const int item = uniform(0, 7);
            note(QStringLiteral("ComboBox%1 item %2").arg(i + 1).arg(item));
            box->setCurrentIndex(item);
        } else {
            const bool up = chance(50);
            note(QStringLiteral("ComboBox%1 key %2").arg(i + 1).arg(up ? "up" : "down"));
            QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
        }
        return checkItems(box, kPortItems);
    }

    QString portBoxType() {
        static const QStringList kTexts{"0",  "1",  "2",  "3",  "4",  "5",  "6", "7",
                                        "8",  "9",  " 3", "3 ", "-1", "07", "x", "З",
                                        "３", "12", "😀",  "4a", "",   "00"};
        const int i = uniform(0, 7);
        QComboBox* box = m_form->ComboBox[i];
        const QString text = oneOf(kTexts);
        const bool replace = chance(65);
        const bool enter = chance(40);
        note(QStringLiteral("type \"%1\" into ComboBox%2%3%4")
                 .arg(text)
                 .arg(i + 1)
                 .arg(replace ? " over its text" : "", enter ? " and Enter" : ""));
        if (replace) {
            box->lineEdit()->selectAll();
            if (text.isEmpty()) {
                QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            }
        }
        TypeText(box->lineEdit(), text);
        if (enter) {
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        }
        return checkItems(box, kPortItems);
    }

    QString lineLength() {
        QComboBox* box = m_form->ComboBox9;
        const int roll = m_random.bounded(100);
        if (roll < 50) {
            const int item = uniform(0, 5);
            note(QStringLiteral("ComboBox9 item %1").arg(item));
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
            if (text.isEmpty()) {
                QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            }
            TypeText(box->lineEdit(), text);
            if (chance(40)) {
                QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            }
        }
        return checkItems(box, kLengthItems);
    }

    char32_t randomCharacter(bool forPaste) {
        const int roll = m_random.bounded(100);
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

    QString randomText(int length, bool forPaste) {
        QString text;
        for (int i = 0; i < length; ++i) {
            const char32_t c = randomCharacter(forPaste);
            text += QString::fromUcs4(&c, 1);
        }
        return text;
    }

    int limit() const { return m_model.lineLength; }

    QString lcdType() {
        LabeledEdit* edit = m_form->LabeledEdit3;
        const int length = chance(85) ? uniform(1, 12) : uniform(13, 45);
        const QString text = randomText(length, false);
        note(QStringLiteral("type \"%1\" into LabeledEdit3").arg(text));
        for (const uint u : text.toUcs4()) {
            const char32_t c = u;
            const QString character = QString::fromUcs4(&c, 1);
            const EditState before(edit);
            TypeText(edit, character);
            const QString after = edit->text();
            const QString inserted = before.replacedBy(character);
            const QString removed = before.replacedBy({});
            std::optional<QString> expected;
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
        }
        return {};
    }

    QString lcdPaste(int length = 0) {
        LabeledEdit* edit = m_form->LabeledEdit3;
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
        const QString after = edit->text();
        const int base = CodePoints(before.replacedBy({}));
        const int room = std::max(0, limit() - base);
        if (limit() == 0 || base + CodePoints(clip) <= limit()) {
            if (after != before.replacedBy(clip)) {
                return QStringLiteral("a paste that fits gave \"%1\"").arg(after);
            }
        } else if (!before.selection) {
            ++m_cut;
            if (after != before.replacedBy(FirstCodePoints(clip, room))) {
                return QStringLiteral("a paste cut to %1 characters gave \"%2\"")
                    .arg(room)
                    .arg(after);
            }
        } else {
            // Over a selection in an overfull box: the selection goes, some of the paste
            // comes in, and nothing grows past the limit that was not already there.
            const bool framed = after.startsWith(before.head()) && after.endsWith(before.tail()) &&
                                after.size() >= before.head().size() + before.tail().size();
            const QString middle =
                framed ? after.mid(before.head().size(),
                                   after.size() - before.head().size() - before.tail().size())
                       : QString();
            if (!framed || !clip.startsWith(middle) ||
                CodePoints(middle) < std::min(CodePoints(clip), room)) {
                return QStringLiteral("a paste over a selection gave \"%1\"").arg(after);
            }
        }
        return {};
    }

    QString lcdKeys() {
        LabeledEdit* edit = m_form->LabeledEdit3;
        struct Key {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool edits;
        };
        static constexpr Key kKeys[] = {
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
        const int presses = uniform(1, 5);
        QStringList names;
        for (int i = 0; i < presses; ++i) {
            names << QString::fromLatin1(kKeys[m_random.bounded(int(std::size(kKeys)))].name);
        }
        if (chance(15)) {
            names = QStringList{"Ctrl+A", "Delete"};
        }
        note(QStringLiteral("keys %1 in LabeledEdit3").arg(names.join(' ')));
        for (const QString& name : names) {
            const Key& key = *std::find_if(std::begin(kKeys), std::end(kKeys),
                                           [&](const Key& k) { return name == k.name; });
            const QString before = edit->text();
            QTest::keyClick(edit, key.key, key.modifiers);
            const QString after = edit->text();
            if (key.edits ? !IsDeletion(before, after) : after != before) {
                return QStringLiteral("%1 turned \"%2\" into \"%3\"").arg(name, before, after);
            }
        }
        return {};
    }

    QString strayTyping() {
        QWidget* target = nullptr;
        if (m_model.page == 0) {
            target =
                chance(50) ? static_cast<QWidget*>(m_form->LabeledEdit1) : m_form->LabeledEdit2;
        } else {
            target = m_form->Memo1;
        }
        const QString text = randomText(uniform(1, 8), false);
        note(QStringLiteral("type \"%1\" into %2").arg(text, target->objectName()));
        TypeText(target, text);
        return {};
    }

    // ---- ticks ------------------------------------------------------------------------
    QString tick() {
        const QString le1 = m_form->LabeledEdit1->text();
        const QString le2 = m_form->LabeledEdit2->text();
        const bool le1Selected = m_form->LabeledEdit1->hasSelectedText();
        const int le1Start = m_form->LabeledEdit1->selectionStart();
        const QString le1Selection = m_form->LabeledEdit1->selectedText();
        const QString memo = m_form->Memo1->document()->toRawText();
        const QString le3 = m_form->LabeledEdit3->text();

        m_form->Timer1Timer();

        const bool outputsKept =
            m_form->LabeledEdit1->text() == le1 && m_form->LabeledEdit2->text() == le2;
        const bool memoKept = m_form->Memo1->document()->toRawText() == memo;
        if (m_form->LabeledEdit3->text() != le3) {
            return QStringLiteral("a tick changed the LCD text to \"%1\"")
                .arg(m_form->LabeledEdit3->text());
        }
        switch (m_model.page) {
        case 0: {
            if (!memoKept) {
                return QStringLiteral("a segment-page tick changed the memo");
            }
            for (int i = 0; i < 8; ++i) {
                const int bit =
                    static_cast<int>(kPortItems.indexOf(m_form->ComboBox[i]->currentText()));
                if (bit >= 0) {
                    m_model.portBits[static_cast<std::size_t>(bit)] =
                        m_model.lit[static_cast<std::size_t>(i)];
                }
            }
            if (QString error = checkPortBits(); !error.isEmpty()) {
                return error;
            }
            if (m_model.system < 0) {
                return outputsKept ? QString()
                                   : QStringLiteral("no number system, yet the outputs changed");
            }
            const auto [cathode, anode] = expectedOutputs();
            if (m_form->LabeledEdit1->text() != cathode || m_form->LabeledEdit2->text() != anode) {
                return QStringLiteral("outputs \"%1\" / \"%2\", expected \"%3\" / \"%4\"")
                    .arg(m_form->LabeledEdit1->text(), m_form->LabeledEdit2->text(), cathode,
                         anode);
            }
            // An unchanged text is left alone in decimal and hex, with the user's selection.
            if (m_model.system != 0 && le1 == cathode &&
                (m_form->LabeledEdit1->hasSelectedText() != le1Selected ||
                 (le1Selected && (m_form->LabeledEdit1->selectionStart() != le1Start ||
                                  m_form->LabeledEdit1->selectedText() != le1Selection)))) {
                return QStringLiteral("a tick lost the selection in an unchanged output");
            }
            break;
        }
        case 1: {
            if (!outputsKept) {
                return QStringLiteral("an LCD-page tick changed the segment outputs");
            }
            if (QString error = checkPortBits(); !error.isEmpty()) {
                return QStringLiteral("an LCD-page tick moved the port: ") + error;
            }
            const int item =
                static_cast<int>(kLengthItems.indexOf(m_form->ComboBox9->currentText()));
            if (item >= 0) {
                m_model.lineLength = kLengths[item];
            }
            if (m_form->LineLength != m_model.lineLength) {
                return QStringLiteral("line length %1, expected %2")
                    .arg(m_form->LineLength)
                    .arg(m_model.lineLength);
            }
            if (QString error = checkMemo(le3); !error.isEmpty()) {
                return error;
            }
            break;
        }
        default:
            if (!outputsKept || !memoKept) {
                return QStringLiteral("a help-page tick changed an output");
            }
            if (QString error = checkPortBits(); !error.isEmpty()) {
                return error;
            }
            break;
        }
        if (m_form->LineLength != m_model.lineLength) {
            return QStringLiteral("line length %1, expected %2")
                .arg(m_form->LineLength)
                .arg(m_model.lineLength);
        }
        if (QString error = checkWholeDigit(); !error.isEmpty()) {
            return error;
        }
        return checkPicker(true);
    }

    [[nodiscard]] int portValue() const {
        int value = 0;
        for (int k = 0; k < 8; ++k) {
            value |= m_model.portBits[static_cast<std::size_t>(k)] ? 1 << k : 0;
        }
        return value;
    }

    [[nodiscard]] std::pair<QString, QString> expectedOutputs() const {
        const int value = portValue();
        switch (m_model.system) {
        case 0: {
            QString cathode;
            QString anode;
            for (int k = 7; k >= 0; --k) {
                const bool set = m_model.portBits[static_cast<std::size_t>(k)];
                cathode += set ? '1' : '0';
                anode += set ? '0' : '1';
            }
            return {cathode, anode};
        }
        case 1:
            return {QString::number(value), QString::number(255 - value)};
        default:
            return {QStringLiteral("0x") + Hex2(value), QStringLiteral("0x") + Hex2(255 - value)};
        }
    }

    QString checkPortBits() const {
        for (std::size_t k = 0; k < 8; ++k) {
            if ((m_form->PortBits[k] != 0) != m_model.portBits[k]) {
                return QStringLiteral("port bit %1 is %2").arg(k).arg(m_form->PortBits[k]);
            }
        }
        if (m_form->PortValue != portValue()) {
            return QStringLiteral("port value %1, expected %2")
                .arg(m_form->PortValue)
                .arg(portValue());
        }
        return {};
    }

    QString checkMemo(const QString& text) {
        QString expected;
        if (!text.isEmpty()) {
            m_model.lcdText = text;
            const QList<uint> codePoints = text.toUcs4();
            for (qsizetype i = 0; i < std::min<qsizetype>(codePoints.size(), kCodedChars); ++i) {
                const char32_t c = codePoints[i];
                const int code = m_coder.lcdCode(c);
                m_model.lcdCodes[static_cast<std::size_t>(i)] = code;
                expected += QStringLiteral("0x") + Hex2(code) + QLatin1Char('(') +
                            QString::fromUcs4(&c, 1) + QStringLiteral(")  ");
            }
        }
        const QString memo = m_form->Memo1->document()->toRawText();
        if (memo != expected) {
            return QStringLiteral("memo \"%1\", expected \"%2\"").arg(memo, expected);
        }
        if (m_form->LcdText != m_model.lcdText) {
            return QStringLiteral("LcdText \"%1\", expected \"%2\"")
                .arg(m_form->LcdText, m_model.lcdText);
        }
        for (std::size_t i = 0; i < m_model.lcdCodes.size(); ++i) {
            if (m_form->LcdCodes[i] != m_model.lcdCodes[i]) {
                return QStringLiteral("LcdCodes[%1] is %2, expected %3")
                    .arg(i)
                    .arg(m_form->LcdCodes[i])
                    .arg(m_model.lcdCodes[i]);
            }
        }
        return {};
    }

    // ---- checks -----------------------------------------------------------------------
    // The checked radio button, straight from the buttons.
    [[nodiscard]] int checkedSystem() const {
        for (int i = 0; i < m_form->RadioGroup1->count(); ++i) {
            if (m_form->RadioGroup1->button(i)->isChecked()) {
                return i;
            }
        }
        return -1;
    }

    QString checkAlways(const QString& le3Before) {
        for (std::size_t f = 0; f < 8; ++f) {
            if ((m_form->SegmentLit[f] != 0) != m_model.lit[f] || m_form->SegmentLit[f] > 1) {
                return QStringLiteral("SegmentLit[%1] is %2").arg(f).arg(m_form->SegmentLit[f]);
            }
        }
        if (m_form->PageControl1->currentIndex() != m_model.page) {
            return QStringLiteral("page %1, expected %2")
                .arg(m_form->PageControl1->currentIndex())
                .arg(m_model.page);
        }
        if (m_form->RadioGroup1->itemIndex() != m_model.system ||
            checkedSystem() != m_model.system) {
            return QStringLiteral("number system %1 (button %2), expected %3")
                .arg(m_form->RadioGroup1->itemIndex())
                .arg(checkedSystem())
                .arg(m_model.system);
        }
        LabeledEdit* edit = m_form->LabeledEdit3;
        if (edit->lengthLimit() != m_model.lineLength) {
            return QStringLiteral("length limit %1, expected %2")
                .arg(edit->lengthLimit())
                .arg(m_model.lineLength);
        }
        const QString text = edit->text();
        if (limit() > 0 && CodePoints(text) > std::max(CodePoints(le3Before), limit())) {
            return QStringLiteral("LCD text grew from %1 to %2 characters past the limit %3")
                .arg(CodePoints(le3Before))
                .arg(CodePoints(text))
                .arg(limit());
        }
        if (HasLoneSurrogate(text)) {
            return QStringLiteral("LCD text holds half a character");
        }
        const QString code = m_model.picked ? QStringLiteral(" 0x") +
                                                  Hex2(kSymbolCodes[m_model.pickedCell.value_or(0)])
                                            : QString();
        if (m_form->Edit1->text() != code) {
            return QStringLiteral("code field \"%1\", expected \"%2\"")
                .arg(m_form->Edit1->text(), code);
        }
        return checkDigitCentres();
    }

    QString checkItems(const QComboBox* box, const QStringList& items) const {
        QStringList actual;
        for (int i = 0; i < box->count(); ++i) {
            actual << box->itemText(i);
        }
        if (actual != items) {
            return QStringLiteral("%1 holds items %2").arg(box->objectName(), actual.join(','));
        }
        return {};
    }

    QString checkDigitCentres() const {
        const QImage& image = m_form->Image1->bitmap();
        for (int f = 0; f < 8; ++f) {
            const Covered& s = kSegments[f];
            const QPoint centre((s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2);
            const QRgb expected = m_model.lit[static_cast<std::size_t>(f)] ? kGreen : kWhite;
            if (image.pixel(centre) != expected) {
                return QStringLiteral("segment %1 centre is %2")
                    .arg(f)
                    .arg(image.pixel(centre), 0, 16);
            }
        }
        return {};
    }

    QString checkWholeDigit() const {
        const QImage& image = m_form->Image1->bitmap();
        for (int y = 0; y < kDigitSize.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < kDigitSize.width(); ++x) {
                QRgb expected = kWhite;
                for (int f = 0; f < 8; ++f) {
                    const Covered& s = kSegments[f];
                    if (x >= s.x1 && x <= s.x2 && y >= s.y1 && y <= s.y2) {
                        const bool edge = x == s.x1 || x == s.x2 || y == s.y1 || y == s.y2;
                        expected = edge                                       ? kBlack
                                   : m_model.lit[static_cast<std::size_t>(f)] ? kGreen
                                                                              : kWhite;
                    }
                }
                if ((line[x] | 0xFF000000) != expected) {
                    return QStringLiteral("digit pixel %1, %2 is %3")
                        .arg(x)
                        .arg(y)
                        .arg(line[x], 0, 16);
                }
            }
        }
        return {};
    }

    // Grid lines are black but for the red frame of the last cell hit; the glyphs never change.
    // The quick form samples every grid crossing and the middle of every grid segment.
    QString checkPicker(bool whole) const {
        const QImage& image = m_form->Image2->bitmap();
        auto expected = [&](int x, int y) {
            if (!IsGridLine(x, y)) {
                return m_pickerStart.pixel(x, y);
            }
            return m_model.pickedCell && OnFrame(*m_model.pickedCell, x, y) ? kRed : kBlack;
        };
        auto verify = [&](int x, int y) -> QString {
            if (image.pixel(x, y) != expected(x, y)) {
                return QStringLiteral("picker pixel %1, %2 is %3")
                    .arg(x)
                    .arg(y)
                    .arg(image.pixel(x, y), 0, 16);
            }
            return {};
        };
        if (whole) {
            for (int y = 0; y < kPickerSize.height(); ++y) {
                for (int x = 0; x < kPickerSize.width(); ++x) {
                    if (QString error = verify(x, y); !error.isEmpty()) {
                        return error;
                    }
                }
            }
            return {};
        }
        for (int r = 0; r <= kRows; ++r) {
            for (int c = 0; c <= kColumns; ++c) {
                const int x = c * kCellWidth;
                const int y = r * kCellHeight;
                QString error = verify(x, y);
                if (error.isEmpty() && r < kRows) {
                    error = verify(x, y + kCellHeight / 2);
                }
                if (error.isEmpty() && c < kColumns) {
                    error = verify(x + kCellWidth / 2, y);
                }
                if (!error.isEmpty()) {
                    return error;
                }
            }
        }
        return {};
    }

    static void ClosePopups() {
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) {
            QApplication::activePopupWidget()->close();
        }
    }

    TForm1* m_form = nullptr;
    QRandomGenerator m_random;
    Model m_model;
    LcdCoder m_coder;
    QImage m_pickerStart;
    QStringList m_history;
    std::array<int, 17> m_counts{};
    int m_refused = 0;
    int m_cut = 0;
};

} // namespace

namespace {

// Every context menu the stream opens makes the offscreen platform say what it cannot do.
QtMessageHandler g_nextHandler = nullptr;

void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    g_nextHandler(type, context, message);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void randomEvents();
};

void SoakTest::randomEvents() {
    const quint32 seed = SoakSeed();
    const int events = SoakEvents();
    qInfo("seed 0x%08X, %d events (replay with SOAK_SEED and SOAK_EVENTS)", seed, events);
    g_nextHandler = qInstallMessageHandler(QuietPlatform);
    ConverterSoak soak(seed);
    std::unique_ptr<TForm1> form;
    int restartAt = 0;
    for (int i = 0; i < events; ++i) {
        QString error;
        if (i == restartAt) {
            form.reset();
            form = ShownForm();
            restartAt = i + soak.sessionLength();
            error = soak.begin(*form);
            if (error.isEmpty()) {
                error = soak.pasteBeforeFirstTick();
            }
        }
        if (error.isEmpty()) {
            error = soak.step();
        }
        if (!error.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("seed 0x%1, event %2 of %3: %4\n  last events:\n  %5")
                                 .arg(seed, 8, 16, QLatin1Char('0'))
                                 .arg(i)
                                 .arg(events)
                                 .arg(error, soak.history())));
        }
    }
    qInfo("%s", qPrintable(soak.counts()));
}

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"
