#pragma once

#include <QTextEdit>

namespace codeconv {

// A multi-line text box that stays legible when disabled: its text keeps the window-text
// colour instead of turning grey, and its one-pixel frame is drawn whole at any scale factor.
class RichEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit RichEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void keepDisabledTextColour();
};

} // namespace codeconv
