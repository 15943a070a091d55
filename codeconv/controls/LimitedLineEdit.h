#pragma once

#include <QLineEdit>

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

private:
    void rememberState();

    int m_limit = 0;
    QString m_before;
    int m_editStart = 0;
};

[[nodiscard]] int CodePointCount(QStringView text);
