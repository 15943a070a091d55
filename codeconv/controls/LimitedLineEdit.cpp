#include "controls/LimitedLineEdit.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QValidator>

#include <algorithm>

namespace codeconv {

namespace {

class LengthLimitValidator : public QValidator {
public:
    explicit LengthLimitValidator(LimitedLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override {
        const QString proposed = input;
        if (!m_edit->fitEdit(input, pos)) {
            return Invalid;
        }
        return m_edit->refusesWhole(proposed, input) ? Invalid : Acceptable;
    }

private:
    LimitedLineEdit* m_edit;
};

// UTF-16 length of the first `codePoints` characters of `text`.
qsizetype PrefixLength(QStringView text, int codePoints) {
    qsizetype i = 0;
    for (int n = 0; n < codePoints && i < text.size(); ++n) {
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                                : 1;
    }
    return i;
}

} // namespace

int CodePointCount(QStringView text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    return count;
}

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new LengthLimitValidator(this));
    // The validator runs before these signals, so they still describe the text and selection
    // that the next edit starts from.
    connect(this, &QLineEdit::textChanged, this, &LimitedLineEdit::rememberState);
    connect(this, &QLineEdit::cursorPositionChanged, this, &LimitedLineEdit::rememberState);
    connect(this, &QLineEdit::selectionChanged, this, &LimitedLineEdit::rememberState);
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
    const bool typing = !event->matches(QKeySequence::Undo) && !event->matches(QKeySequence::Redo);
    const QScopedValueRollback guard(m_typing, typing);
    QLineEdit::keyPressEvent(event);
}

bool LimitedLineEdit::refusesWhole(const QString& proposed, const QString& fitted) const {
    // An accepted edit whose text the validator changed makes QLineEdit set the text anew,
    // which clears the undo history.
    return m_typing && fitted != proposed && fitted == m_before;
}

void LimitedLineEdit::rememberState() {
    m_before = text();
    m_editStart = hasSelectedText() ? selectionStart() : cursorPosition();
}

bool LimitedLineEdit::fitEdit(QString& text, int& cursor) const {
    const int after = CodePointCount(text);
    const bool overLimit = m_limit > 0 && after > m_limit && after > CodePointCount(m_before);
    if (!overLimit && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return true;
    }
    // The new characters run from where the edit started to the cursor; everything after the
    // cursor is the unchanged tail of the earlier text.
    qsizetype start = std::clamp<qsizetype>(m_editStart, 0, cursor);
    const QStringView tail = QStringView(text).mid(cursor);
    if (!m_before.endsWith(tail) || !text.startsWith(QStringView(m_before).left(start))) {
        start = 0;
        while (start < cursor && start < m_before.size() && text[start] == m_before[start]) {
            ++start;
        }
    }
    const QStringView inserted = QStringView(text).mid(start, cursor - start);
    const int base = after - CodePointCount(inserted);
    // A one-line box takes a pasted text up to its first line break: the rest is another line.
    QStringView line = inserted;
    if (const qsizetype lineEnd = line.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        lineEnd >= 0) {
        line = line.left(lineEnd);
    }
    const int room = overLimit ? std::max(0, m_limit - base) : CodePointCount(line);
    const QString kept = line.left(PrefixLength(line, room)).toString();
    text = text.left(start) + kept + tail.toString();
    cursor = static_cast<int>(start + kept.size());
    return true;
}

} // namespace codeconv
