/*
 * Stacks radio buttons in a captioned frame and gives each one its item index as its id in a
 * button group. The group's checked button is the only record of the selection, so no separate
 * index can disagree with it.
 */
#include "controls/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace codeconv {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 2, 4, 2);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        column->addWidget(button);
    }
}

int RadioGroup::itemIndex() const {
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (index == itemIndex()) {
        return;
    }
    // An index without a button, such as -1, gives null here and falls through to clearing the
    // selection.
    if (QAbstractButton* target = m_buttons->button(index)) {
        target->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button by itself.
    m_buttons->setExclusive(false);
    if (QAbstractButton* checked = m_buttons->checkedButton()) {
        checked->setChecked(false);
    }
    m_buttons->setExclusive(true);
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

int RadioGroup::count() const {
    return static_cast<int>(m_buttons->buttons().size());
}

// Reads the group's own object name when called, so set that name first.
void RadioGroup::nameItems() {
    for (int i = 0; i < count(); ++i) {
        button(i)->setObjectName(objectName() + QStringLiteral("Item%1").arg(i));
    }
}

} // namespace codeconv
