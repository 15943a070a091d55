#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The picker's rules as the soak test knows them, written from the behaviour and not from the
// program: what a press, a pick and the "Invert" box do, what the label reads and what the
// settings file holds.
namespace segpick::soak {

using Masks = std::array<quint8, 8>;

// The item a mask selects in the bit list: its one set bit, or none.
[[nodiscard]] int SingleBit(quint8 mask);

[[nodiscard]] QString MasksText(const Masks& masks);

struct Model {
    Model();

    quint8 code = 0;
    Masks masks{};
    bool invert = false;
    int edited = 0;
    bool settShown = false;
    int selected = -1;
    // The fills are worked out when the code or Invert changes; a new bit assignment shows
    // only then.
    std::array<bool, 8> shownLit{};

    void showCode();
    void setInvert(bool on);
    void press(int shape, Qt::MouseButton button);
    void pick(int item);
    // The code from a digit preset: the glyph's masks alone.
    void showDigit(std::size_t glyph);

    [[nodiscard]] QString label() const;
    // Masks right-aligned in four columns, then the flag, each line ended by CR LF.
    [[nodiscard]] QByteArray file() const;
};

} // namespace segpick::soak
