#pragma once

// A long seeded stream of random user actions on the converter window, checked after every
// action against the model. SoakEvents.cpp makes and performs the actions and keeps the model
// in step; SoakChecks.cpp compares the window with the model.

#include "FormFixture.h"
#include "SoakModel.h"

#include <QImage>
#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <span>

class QComboBox;

namespace soak {

// Text, selection and cursor of the cathode output and the texts a tick may change.
struct TickStart {
    QString le1;
    QString le2;
    bool le1Selected = false;
    int le1Start = 0;
    QString le1Selection;
    QString memo;
    QString le3;
};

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
    static constexpr std::size_t kEventKinds = 18;

    explicit ConverterSoak(quint32 seed) : m_random(seed) {}

    // Starts over on a fresh window, as a user restarting the program.
    QString begin(codeconv::TForm1& form);
    // Events until the next restart.
    int sessionLength() { return uniform(300, 2500); }
    // Text pasted before the first tick meets no limit yet, so it can outgrow every line.
    QString pasteBeforeFirstTick();
    // One random event, then the checks that hold after any event.
    QString step();
    // How often each kind of event ran, for the log.
    [[nodiscard]] QString counts() const;
    [[nodiscard]] QString history() const { return m_history.join(QStringLiteral("\n  ")); }

private:
    using Action = QString (ConverterSoak::*)();
    // A kind of event: its name in the log, how often it comes and what performs it.
    struct EventKind {
        Event event;
        const char* name;
        int weight;
        Action action;
    };
    // Every kind, in the order of Event.
    static std::span<const EventKind> eventKinds();

    // ---- random choices (SoakEvents.cpp) ---------------------------------------------
    int uniform(int low, int high) { return m_random.bounded(low, high + 1); } // inclusive
    bool chance(int percent) { return m_random.bounded(100) < percent; }
    template <typename T> const T& oneOf(const QList<T>& list) {
        return list[m_random.bounded(static_cast<int>(list.size()))];
    }
    Event pickEvent();
    [[nodiscard]] bool applicable(Event event) const;
    QPoint digitPoint();
    QPoint pickerPoint(bool inside);
    Qt::KeyboardModifiers modifiers();
    char32_t randomCharacter(bool forPaste);
    QString randomText(int length, bool forPaste);

    void note(const QString& what);
    [[nodiscard]] QWindow* window() const { return m_form->windowHandle(); }
    [[nodiscard]] int limit() const { return m_model.lineLength; }
    void followTab(QPoint inWindow, Qt::MouseButton button);
    void digitClicked(QPoint p);
    void pickerClicked(QPoint p);

    // ---- the events (SoakEvents.cpp) -------------------------------------------------
    QString perform(Event event);
    QString digitClick();
    QString digitDoubleClick();
    QString digitDrag();
    QPoint dragRelease();
    QString digitOtherButton();
    QString digitPreset();
    QString pickerClick();
    QString pickerDrag();
    QString clickAnywhere();
    QString page();
    QString tickEvent();
    QString numberSystem();
    void clickNumberSystem();
    QString portBoxPick();
    QString portBoxType();
    QString lineLength();
    QString lcdType();
    QString typeOneCharacter(const QString& character);
    QString lcdPasteEvent();
    QString lcdPaste(int length = 0);
    QString pasteResult(const EditState& before, const QString& clip, const QString& after);
    QString lcdKeys();
    QString strayTyping();

    // ---- the checks (SoakChecks.cpp) -------------------------------------------------
    QString preconditions();
    QString tick();
    QString tickSegmentPage(const TickStart& start, bool outputsKept, bool memoKept);
    QString tickLcdPage(const TickStart& start, bool outputsKept);
    QString tickHelpPage(bool outputsKept, bool memoKept);
    QString checkLineLength() const;
    QString checkPortBits() const;
    QString checkMemo(const QString& text);
    [[nodiscard]] int checkedSystem() const;
    QString checkAlways(const QString& le3Before);
    QString checkState() const;
    QString checkLcdText(const QString& le3Before) const;
    QString checkItems(const QComboBox* box, const QStringList& items) const;
    QString checkDigitCentres() const;
    QString checkWholeDigit() const;
    [[nodiscard]] QRgb expectedDigitPixel(int x, int y) const;
    QString checkPicker(bool whole) const;
    QString checkPickerPixel(int x, int y) const;

    codeconv::TForm1* m_form = nullptr;
    Ui m_ui;
    QRandomGenerator m_random;
    Model m_model;
    LcdCoder m_coder;
    QImage m_pickerStart;
    QStringList m_history;
    std::array<int, kEventKinds> m_counts{};
    int m_refused = 0;
    int m_cut = 0;
};

// Closes the menus an event left open.
void ClosePopups();

} // namespace soak
