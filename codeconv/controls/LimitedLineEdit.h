#pragma once

#include <QLineEdit>

namespace codeconv {

// A one-line edit whose length limit, counted in characters (code points), stops further
// typing and cuts a paste to what fits, but never shortens text already in the box, as
// QLineEdit::setMaxLength would. A limit of 0 means no limit.
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit LimitedLineEdit(QWidget* parent = nullptr);

    void setLengthLimit(int characters) { m_limit = characters; }
    [[nodiscard]] int lengthLimit() const { return m_limit; }

    // Fits an edit that turned the remembered text into `text` to the limit.
    [[nodiscard]] bool fitEdit(QString& text, int& cursor) const;
    // Whether an edit that `fitEdit` took back whole is to be refused outright, so that
    // QLineEdit takes back only that edit and keeps its undo history.
    [[nodiscard]] bool refusesWhole(const QString& proposed, const QString& fitted) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rememberState();

    // Set while a keystroke (typing, pasting, deleting) edits the text. Only those edits are
    // taken back by QLineEdit itself when refused; after a setText, an undo, a redo or an
    // input method's commit it would keep the refused text.
    bool m_typing = false;

    int m_limit = 0;
    QString m_before;
    int m_editStart = 0;
};

[[nodiscard]] int CodePointCount(QStringView text);

} // namespace codeconv
