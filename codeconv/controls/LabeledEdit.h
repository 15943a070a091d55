#pragma once

#include "controls/LimitedLineEdit.h"

class QLabel;

namespace codeconv {

// A one-line edit with a caption placed above it on the same parent.
class LabeledEdit : public LimitedLineEdit {
    Q_OBJECT

public:
    LabeledEdit(const QString& caption, const QRect& labelGeometry, QWidget* parent);

    [[nodiscard]] QLabel* editLabel() const { return m_label; }
    // Names the edit and its caption ("<name>Label").
    void setNames(const QString& name);

private:
    QLabel* m_label;
};

} // namespace codeconv
