/*
 * Drives the picker window with random user actions and applies the expected effect of each to a
 * model. step() picks one action by weight, the action sends its events and updates the model
 * where a change is due, open popups are closed, and check() compares the two. Mouse events go to
 * the native window in form coordinates, so Qt itself decides which widget receives them. Each
 * action is noted before it is sent, which makes the last note the one that led to a failed check.
 */
#include "SoakEvents.h"

#include "TestTables.h"
#include "Unit1.h"
#include "controls/SegmentShape.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStyleOptionButton>
#include <QtTest>

namespace segpick::soak {
namespace {

const char* ButtonName(Qt::MouseButton button) {
    return button == Qt::LeftButton ? "left" : button == Qt::MiddleButton ? "middle" : "right";
}

const char* ShapeName(int shape) {
    return test::kShapes[static_cast<std::size_t>(shape)].name;
}

} // namespace

// The model must already describe the form as it stands, because nothing here brings the two into
// line before the first step.
PickerSoak::PickerSoak(TForm1& form, QRandomGenerator& random, Model model)
    : m_window(form), m_random(random), m_model(model) {}

QString PickerSoak::step() {
    // The limits are cumulative over 0 to 99: 55% shape presses, 17% bit picks, 10% Invert
    // toggles, 4% other buttons on Invert, 10% clicks off the controls and 4% presets. A roll of
    // 83, for instance, goes to invertOtherButton().
    const int roll = m_random.bounded(100);
    if (roll < 55) {
        shapePress();
    } else if (roll < 72) {
        settPick();
    } else if (roll < 82) {
        invertToggle();
    } else if (roll < 86) {
        invertOtherButton();
    } else if (roll < 96) {
        offClick();
    } else {
        digitPreset();
    }
    // A right press on the code text opens its menu; the user dismisses it.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        // Closing one popup can leave another active, so the loop asks again until none is left;
        // an open one would take the next step's mouse events.
        popup->close();
    }
    return check();
}

QString PickerSoak::check() const {
    // The actions return nothing, so digitPreset() reports a missing menu through this flag. It is
    // tested first because the model was not changed in that case and could still agree with the
    // window.
    if (m_missingMenu) {
        return QStringLiteral("no preset in a menu on the code text");
    }
    return CheckState(m_window, m_model);
}

// Both ends are included, while bounded() leaves out its upper limit, hence the + 1. high must not
// be below low.
int PickerSoak::uniform(int low, int high) {
    return m_random.bounded(low, high + 1);
}

bool PickerSoak::chance(int percent) {
    return m_random.bounded(100) < percent;
}

// Keeps the last twelve actions, dropping the oldest.
void PickerSoak::note(const QString& what) {
    m_history.append(what);
    if (m_history.size() > 12) {
        m_history.removeFirst();
    }
}

// The handle exists only once the form has a native window, so the form must have been shown
// before the first step.
QWindow* PickerSoak::window() const {
    return m_window.form.windowHandle();
}

Qt::KeyboardModifiers PickerSoak::modifiers() {
    // The repeated entries are weights: three of the seven choices are no modifier at all.
    static const Qt::KeyboardModifiers kChoices[] = {Qt::NoModifier,
                                                     Qt::NoModifier,
                                                     Qt::NoModifier,
                                                     Qt::ShiftModifier,
                                                     Qt::ControlModifier,
                                                     Qt::AltModifier,
                                                     Qt::ShiftModifier | Qt::AltModifier};
    return kChoices[m_random.bounded(int(std::size(kChoices)))];
}

void PickerSoak::mouse(Qt::MouseButton button, bool twice, Qt::KeyboardModifiers mods,
                       QPoint inForm) {
    if (twice) {
        QTest::mouseDClick(window(), button, mods, inForm);
    } else {
        QTest::mouseClick(window(), button, mods, inForm);
    }
}

// A point inside the area of a button that takes clicks: its box and its text.
QPoint PickerSoak::clickablePoint(QAbstractButton* button, QStyle::SubElement element) {
    // initFrom() does not fill in the text, and the style needs it to work out how far the
    // clickable area reaches.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect hit = button->style()->subElementRect(element, &option, button) & button->rect();
    // Stays one pixel inside the area, so it must be at least three pixels wide and high. A hit
    // area from x = 4 to 23 gives 5 to 22.
    return {uniform(hit.left() + 1, hit.right() - 1), uniform(hit.top() + 1, hit.bottom() - 1)};
}

void PickerSoak::shapePress() {
    const int shape = m_random.bounded(8);
    const int roll = m_random.bounded(100);
    const Qt::MouseButton button = roll < 40   ? Qt::LeftButton
                                   : roll < 60 ? Qt::MiddleButton
                                               : Qt::RightButton;
    const bool twice = chance(20);
    const Qt::KeyboardModifiers mods = modifiers();
    SegmentShape* target = m_window.shapes[static_cast<std::size_t>(shape)];
    // Every pixel of the shape may be hit, its outline included.
    const QPoint local(uniform(0, target->width() - 1), uniform(0, target->height() - 1));
    note(QStringLiteral("%1 %2 on %3 at (%4,%5), modifiers 0x%6")
             .arg(ButtonName(button), twice ? "double click" : "click", ShapeName(shape))
             .arg(local.x())
             .arg(local.y())
             .arg(uint(mods), 0, 16));
    // The modifiers go to the window but not to the model, so a press must have the same effect
    // with or without them.
    mouse(button, twice, mods, target->mapTo(&m_window.form, local));
    // Both presses of a double click count.
    for (int n = twice ? 2 : 1; n > 0; --n) {
        m_model.press(shape, button);
    }
}

void PickerSoak::settPick() {
    const int item = m_random.bounded(8);
    const bool twice = chance(15);
    QRadioButton* target = m_window.items[static_cast<std::size_t>(item)];
    // The point is worked out even while the list is hidden, which aims the click at the place
    // where the item would be.
    const QPoint local = clickablePoint(target, QStyle::SE_RadioButtonClickRect);
    note(QStringLiteral("%1 bit Q%2 at (%3,%4) while the list is %5")
             .arg(twice ? "double click" : "click")
             .arg(item)
             .arg(local.x())
             .arg(local.y())
             .arg(m_model.settShown ? "shown" : "hidden"));
    // When the list is hidden the click falls on the bare window.
    mouse(Qt::LeftButton, twice, {}, target->mapTo(&m_window.form, local));
    // The first click hides the list, so a second one lands beside it.
    m_model.pick(item);
}

// Switches Invert by mouse (50%), keyboard (25%) or a direct call (25%). Each way flips it exactly
// once, so one flip of the model covers them all. The direct call sends no input event, so the
// form has to follow the state of the box and not the click.
void PickerSoak::invertToggle() {
    QCheckBox* invert = m_window.invert;
    const int roll = m_random.bounded(100);
    if (roll < 50) {
        const QPoint local = clickablePoint(invert, QStyle::SE_CheckBoxClickRect);
        note(QStringLiteral("click Invert at (%1,%2)").arg(local.x()).arg(local.y()));
        QTest::mouseClick(window(), Qt::LeftButton, {}, invert->mapTo(&m_window.form, local));
    } else if (roll < 75) {
        note(QStringLiteral("Space on Invert"));
        QTest::keyClick(invert, Qt::Key_Space);
    } else {
        note(QStringLiteral("Invert set by the program"));
        invert->setChecked(!invert->isChecked());
    }
    m_model.setInvert(!m_model.invert);
}

// The model is left alone on purpose: a right or middle click, single or double, must not toggle
// the box, and the check after the step shows it if one does.
void PickerSoak::invertOtherButton() {
    const Qt::MouseButton button = chance(50) ? Qt::RightButton : Qt::MiddleButton;
    const QPoint local = clickablePoint(m_window.invert, QStyle::SE_CheckBoxClickRect);
    note(QStringLiteral("%1 click on Invert").arg(ButtonName(button)));
    mouse(button, chance(20), {}, m_window.invert->mapTo(&m_window.form, local));
}

// On a control, or too near one to count as off it; the bit list only where it is shown.
bool PickerSoak::onControl(QPoint p) const {
    const auto near = [p](const QWidget* widget) {
        // The margin is one pixel on each side: a control covering x = 10 to 14 also claims 9 and
        // 15. The shapes below are tested without it. The code text is not in the list, so an off
        // click may land on it and open its menu.
        return widget->geometry().adjusted(-1, -1, 1, 1).contains(p);
    };
    bool on = near(m_window.invert) || near(m_window.picture) ||
              (m_model.settShown && near(m_window.sett));
    for (const SegmentShape* shape : m_window.shapes) {
        on = on || shape->geometry().contains(p);
    }
    return on;
}

// Anywhere but on the controls; the picture is left alone, as it opens a modal box.
void PickerSoak::offClick() {
    QPoint p;
    // Draws again until a point qualifies, so the form must have some free area or this never
    // ends.
    do {
        p = QPoint(uniform(0, m_window.form.width() - 1), uniform(0, m_window.form.height() - 1));
        // QTest takes (0, 0) for "no position" and clicks the middle of the window.
    } while (onControl(p) || p.isNull());
    const int roll = m_random.bounded(100);
    const Qt::MouseButton button = roll < 60   ? Qt::LeftButton
                                   : roll < 80 ? Qt::RightButton
                                               : Qt::MiddleButton;
    const bool twice = chance(20);
    note(QStringLiteral("%1 %2 off the controls at (%3,%4)")
             .arg(ButtonName(button), twice ? "double click" : "click")
             .arg(p.x())
             .arg(p.y()));
    // No model update follows, since a click here must change nothing.
    mouse(button, twice, {}, p);
}

// A preset from the code text's menu sets the code to the glyph's masks alone.
void PickerSoak::digitPreset() {
    const auto glyph = static_cast<std::size_t>(m_random.bounded(18));
    QLabel* label = m_window.label;
    const QPoint p(uniform(0, label->width() - 1), uniform(0, label->height() - 1));
    note(QStringLiteral("preset %1 from the menu at (%2,%3)")
             .arg(QString::fromUtf8(test::kLetteredGlyphs[glyph].name))
             .arg(p.x())
             .arg(p.y()));
    // The menu has to open without blocking, as a nested event loop would keep this call from
    // returning to the lookup below.
    mouse(Qt::RightButton, false, {}, label->mapTo(&m_window.form, p));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    auto* item = menu != nullptr
                     ? menu->findChild<QAction*>(QStringLiteral("ShowDigit%1").arg(glyph))
                     : nullptr;
    // Leaves before the model changes, because no preset was applied to the form.
    if (item == nullptr) {
        m_missingMenu = true;
        return;
    }
    // Triggering the action directly does not close the menu; step() does that afterwards.
    item->trigger();
    m_model.showDigit(glyph);
}

} // namespace segpick::soak
