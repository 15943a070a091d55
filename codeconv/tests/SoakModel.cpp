/*
 * Supplies the soak test's side of each comparison: the texts, codes and port bits the window
 * should show, worked out from the rules tables instead of read from the window. A segment-page
 * tick first maps the lit flags to port bits, and the output texts are then derived from those
 * bits, so the mapping has to run before the outputs are asked for. An LCD-page tick codes the
 * text through a cached character lookup and stores the result in the same model. The remaining
 * helpers measure, cut and compare edit texts by code point or by UTF-16 unit.
 */
#include "SoakModel.h"

#include <QStringEncoder>

#include <algorithm>

namespace soak {

namespace {

QStringList ListOf(const char* const* items, std::size_t count) {
    QStringList list;
    for (std::size_t i = 0; i < count; ++i) {
        list << QString::fromLatin1(items[i]);
    }
    return list;
}

QList<char32_t> CodePointList(const QString& text) {
    QList<char32_t> list;
    for (const uint u : text.toUcs4()) {
        list.append(u);
    }
    return list;
}

} // namespace

// An item's index is also its port bit number, which the port-bit mapping relies on, so the order
// must stay.
const QStringList& PortItems() {
    static const QStringList kItems = ListOf(rules::kPortItems, std::size(rules::kPortItems));
    return kItems;
}

const QStringList& LengthItems() {
    static const QStringList kItems = ListOf(rules::kLengthItems, std::size(rules::kLengthItems));
    return kItems;
}

int SegmentAt(QPoint p) {
    return rules::SegmentAt(p.x(), p.y());
}

// Cell 0 is a valid pick, so only a negative result becomes an empty optional.
std::optional<int> CellAt(QPoint p) {
    const int cell = rules::CellAt(p.x(), p.y());
    return cell >= 0 ? std::optional<int>(cell) : std::nullopt;
}

QString Hex2(int value) {
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

int CodePoints(const QString& text) {
    return static_cast<int>(text.toUcs4().size());
}

// Counts code points, so a surrogate pair is kept or dropped whole; a count below zero gives an
// empty text.
QString FirstCodePoints(const QString& text, int count) {
    const QList<uint> all = text.toUcs4();
    const QList<uint> kept = all.mid(0, std::clamp<qsizetype>(count, 0, all.size()));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

bool HasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return true;
        }
    }
    return false;
}

// Skips the common prefix, then requires the rest of `after` to end `before`. For "aab" to "ab"
// the prefix is 1 and the remaining "b" matches. Equal texts pass too, as an empty deletion.
bool IsDeletion(const QString& before, const QString& after) {
    if (after.size() > before.size()) {
        return false;
    }
    qsizetype prefix = 0;
    while (prefix < after.size() && after[prefix] == before[prefix]) {
        ++prefix;
    }
    return after.mid(prefix) == before.right(after.size() - prefix);
}

// U+0098 stays out: Qt's converter gives it the byte 0x98, which the code page leaves
// undefined and the window deliberately codes as "?". Line breaks stay out too: the one-line
// edit keeps a pasted one and the memo then breaks its line.
const QList<char32_t> kLatin =
    CodePointList(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "
                                 "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"));
const QList<char32_t> kRussian = CodePointList(
    QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"));
const QList<char32_t> kCodePageExtras = CodePointList(
    QStringLiteral("€‚„…†‡‰‹›‘’“”•–—™№§©«»®°±µ¶·¤¦¬ЂЃѓЉЊЌЋЏђљњќћџЎўЈҐґЄєЇїІіЅѕј\u00A0\u00AD"));
const QList<char32_t> kElsewhere = CodePointList(QStringLiteral("ℵßéñÖäΩ∑→✓中文字汉😀🎉𝄞ẞ"));

int LcdCoder::lcdCode(char32_t codePoint) {
    if (const auto it = m_cache.constFind(codePoint); it != m_cache.cend()) {
        return *it;
    }
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(QString::fromUcs4(&codePoint, 1));
    const bool single = bytes.size() == 1 && !encoder.hasError();
    // A character the code page lacks becomes "?" (0x3F), which the letter table leaves unchanged;
    // U+0410 gives 0xC0 and then 0x41.
    const int cp1251 = single ? static_cast<unsigned char>(bytes[0]) : '?';
    const int code = rules::LcdCodeOf(cp1251);
    m_cache.insert(codePoint, code);
    return code;
}

// A bit that no box names keeps its value from the previous tick, and when two boxes name the same
// bit the later one wins. `boxTexts` is in flag order and holds at most eight entries.
void FormPortBits(Model& model, const QStringList& boxTexts) {
    for (qsizetype i = 0; i < boxTexts.size(); ++i) {
        const int bit = static_cast<int>(PortItems().indexOf(boxTexts[i]));
        if (bit >= 0) {
            model.portBits[static_cast<std::size_t>(bit)] = model.lit[static_cast<std::size_t>(i)];
        }
    }
}

int PortValue(const Model& model) {
    int value = 0;
    for (int k = 0; k < 8; ++k) {
        value |= model.portBits[static_cast<std::size_t>(k)] ? 1 << k : 0;
    }
    return value;
}

// The anode text is the complement of the cathode within eight bits: value 6 gives 00000110 and
// 11111001, 6 and 249, or 0x06 and 0xF9.
std::pair<QString, QString> ExpectedOutputs(const Model& model) {
    const int value = PortValue(model);
    switch (model.system) {
    case 0: {
        QString cathode;
        QString anode;
        for (int k = 7; k >= 0; --k) {
            const bool set = model.portBits[static_cast<std::size_t>(k)];
            cathode += set ? '1' : '0';
            anode += set ? '0' : '1';
        }
        return {cathode, anode};
    }
    case 1:
        return {QString::number(value), QString::number(255 - value)};
    default:
        return {QStringLiteral("0x") + Hex2(value), QStringLiteral("0x") + Hex2(255 - value)};
    }
}

// Empty text leaves the model as it was. Shorter text overwrites only the leading codes, so later
// entries keep their earlier values, while `lcdText` takes the whole text even beyond the coded
// limit.
QString CodeLcdText(Model& model, LcdCoder& coder, const QString& text) {
    QString memo;
    if (text.isEmpty()) {
        return memo;
    }
    model.lcdText = text;
    const QList<uint> codePoints = text.toUcs4();
    for (qsizetype i = 0; i < std::min<qsizetype>(codePoints.size(), rules::kCodedChars); ++i) {
        const char32_t c = codePoints[i];
        const int code = coder.lcdCode(c);
        model.lcdCodes[static_cast<std::size_t>(i)] = code;
        memo += QStringLiteral("0x") + Hex2(code) + QLatin1Char('(') + QString::fromUcs4(&c, 1) +
                QStringLiteral(")  ");
    }
    return memo;
}

QString ExpectedCode(const Model& model) {
    if (!model.picked) {
        return {};
    }
    // A written field with no picked cell shows the code of cell 0, " 0x7B".
    const auto cell = static_cast<std::size_t>(model.pickedCell.value_or(0));
    return QStringLiteral(" 0x") + Hex2(rules::kSymbolCodes[cell]);
}

EditState::EditState(const QLineEdit* edit) : text(edit->text()) {
    selection = edit->hasSelectedText();
    // With a selection the cursor may sit at either end, so the start comes from the selection
    // itself.
    start = selection ? edit->selectionStart() : edit->cursorPosition();
    end =
        selection ? start + static_cast<int>(edit->selectedText().size()) : edit->cursorPosition();
}

} // namespace soak
