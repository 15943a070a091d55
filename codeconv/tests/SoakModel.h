#pragma once

// What the converter window promises, written down from its rules and apart from its code:
// the soak test's model of the window and the rules it follows.

#include "TestTables.h"

#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace soak {

inline constexpr QSize kDigitSize(rules::kDigitWidth, rules::kDigitHeight);
inline constexpr QSize kPickerSize(rules::kPickerWidth, rules::kPickerHeight);
inline constexpr QRgb kGreen = rules::kLitRgb;
inline constexpr QRgb kWhite = rules::kWhiteRgb;
inline constexpr QRgb kBlack = rules::kBlackRgb;
inline constexpr QRgb kRed = rules::kRedRgb;

// Items of the port-number boxes and of the line-length box.
[[nodiscard]] const QStringList& PortItems();
[[nodiscard]] const QStringList& LengthItems();

// The flag of the segment a click toggles, or -1.
[[nodiscard]] int SegmentAt(QPoint p);
// The picker cell a click picks; grid lines and points outside pick none.
[[nodiscard]] std::optional<int> CellAt(QPoint p);

[[nodiscard]] QString Hex2(int value);
[[nodiscard]] int CodePoints(const QString& text);
[[nodiscard]] QString FirstCodePoints(const QString& text, int count);
[[nodiscard]] bool HasLoneSurrogate(const QString& text);
// Whether `after` is `before` with one run of characters taken out.
[[nodiscard]] bool IsDeletion(const QString& before, const QString& after);

// Characters to type and paste.
extern const QList<char32_t> kLatin;
extern const QList<char32_t> kRussian;
extern const QList<char32_t> kCodePageExtras;
extern const QList<char32_t> kElsewhere;
inline constexpr char32_t kTab = U'\t';

// A character's LCD code: its Windows-1251 byte from Qt's own converter, one fresh encoder per
// character since its error flag survives resetState(), then the rules' letter table.
class LcdCoder {
public:
    int lcdCode(char32_t codePoint);

private:
    QHash<char32_t, int> m_cache;
};

struct Model {
    std::array<bool, 8> lit{};
    std::array<bool, 8> portBits{};
    int page = 0;
    int system = 0;
    int lineLength = 0;
    std::array<int, rules::kCodedChars> lcdCodes{};
    QString lcdText;
    std::optional<int> pickedCell;
    bool picked = false; // the code field has been written
};

// A segment-page tick: each flag goes to the bit its box names by its text, if any.
void FormPortBits(Model& model, const QStringList& boxTexts);
[[nodiscard]] int PortValue(const Model& model);
// The cathode and anode outputs in the model's number system.
[[nodiscard]] std::pair<QString, QString> ExpectedOutputs(const Model& model);
// An LCD-page tick with `text` in the box: codes it into the model, returns the memo.
[[nodiscard]] QString CodeLcdText(Model& model, LcdCoder& coder, const QString& text);
// The text of the code field.
[[nodiscard]] QString ExpectedCode(const Model& model);

// Text, selection and cursor of a line edit just before an edit.
struct EditState {
    QString text;
    int start = 0; // where the edit begins: selection start or cursor
    int end = 0;   // where the untouched tail begins
    bool selection = false;

    explicit EditState(const QLineEdit* edit);
    [[nodiscard]] QString head() const { return text.left(start); }
    [[nodiscard]] QString tail() const { return text.mid(end); }
    [[nodiscard]] QString replacedBy(const QString& middle) const {
        return head() + middle + tail();
    }
};

} // namespace soak
