/*
 * Creates the caption label as a sibling of the edit on the same parent, which owns and positions
 * both.
 */
#include "controls/LabeledEdit.h"

#include <QLabel>

namespace codeconv {

LabeledEdit::LabeledEdit(const QString& caption, const QRect& labelGeometry, QWidget* parent)
    : LimitedLineEdit(parent), m_label(new QLabel(caption, parent)) {
    m_label->setGeometry(labelGeometry);
    // A mnemonic in the caption moves the focus to this edit.
    m_label->setBuddy(this);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

void LabeledEdit::setNames(const QString& name) {
    setObjectName(name);
    m_label->setObjectName(name + QStringLiteral("Label"));
}

} // namespace codeconv
