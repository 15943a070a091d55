#include "RadioTabStop.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace segpick {
namespace {

void MoveTabStop(const QButtonGroup* group) {
    const QList<QAbstractButton*> buttons = group->buttons();
    if (buttons.isEmpty()) {
        return;
    }
    // Scanned rather than checkedButton(), which lags while the group is briefly
    // non-exclusive to clear its selection.
    QAbstractButton* stop = buttons.first();
    for (QAbstractButton* button : buttons) {
        if (button->isChecked()) {
            stop = button;
            break;
        }
    }
    for (QAbstractButton* button : buttons) {
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace

void KeepTabStopOnChecked(QButtonGroup* group) {
    MoveTabStop(group);
    QObject::connect(group, &QButtonGroup::buttonToggled, group,
                     [group](QAbstractButton*, bool) { MoveTabStop(group); });
}

} // namespace segpick
