#pragma once

#include "SoakChecks.h"
#include "SoakModel.h"

#include <QStringList>
#include <QStyle>

class QAbstractButton;
class QRandomGenerator;
class QWindow;

namespace segpick::soak {

// Drives one window with random presses, picks, clicks and menu presets, the model following
// each, and checks the window against the model after every one.
class PickerSoak {
public:
    PickerSoak(TForm1& form, QRandomGenerator& random, Model model);

    [[nodiscard]] QString found() const { return m_window.missing(); }
    [[nodiscard]] const Model& model() const { return m_model; }
    [[nodiscard]] QString history() const { return m_history.join(QStringLiteral("\n  ")); }

    // One random event, then the check; empty when the window still agrees with the model.
    QString step();
    [[nodiscard]] QString check() const;
    [[nodiscard]] QString checkPixels() const { return CheckPixels(m_window, m_model); }

private:
    int uniform(int low, int high);
    bool chance(int percent);
    void note(const QString& what);
    [[nodiscard]] QWindow* window() const;
    Qt::KeyboardModifiers modifiers();
    void mouse(Qt::MouseButton button, bool twice, Qt::KeyboardModifiers mods, QPoint inForm);
    QPoint clickablePoint(QAbstractButton* button, QStyle::SubElement element);
    [[nodiscard]] bool onControl(QPoint p) const;

    void shapePress();
    void settPick();
    void invertToggle();
    void invertOtherButton();
    void offClick();
    void digitPreset();

    PickerControls m_window;
    QRandomGenerator& m_random;
    Model m_model;
    bool m_missingMenu = false;
    QStringList m_history;
};

} // namespace segpick::soak
