/*
 * Works out what the picker should show and save, without touching a window. Left and middle
 * presses and presets change the code, and showCode then refreshes the fills. A right press opens
 * the bit list for one segment, and pick writes that segment's mask and closes it.
 */
#include "SoakModel.h"

#include "TestTables.h"

#include <QStringList>

namespace segpick::soak {

int SingleBit(quint8 mask) {
    for (int bit = 0; bit < 8; ++bit) {
        if (mask == (1 << bit)) {
            return bit;
        }
    }
    return -1;
}

QString MasksText(const Masks& masks) {
    QStringList parts;
    for (const quint8 mask : masks) {
        parts << QString::number(mask);
    }
    return parts.join(' ');
}

Model::Model() : masks(test::kStartMasks) {}

void Model::showCode() {
    for (std::size_t i = 0; i < 8; ++i) {
        shownLit[i] = (code & masks[i]) != 0;
    }
}

void Model::setInvert(bool on) {
    invert = on;
    showCode();
}

void Model::press(int shape, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        edited = shape;
        // Selecting the segment's own bit writes back the mask it came from.
        selected = SingleBit(masks[static_cast<std::size_t>(shape)]);
        settShown = true;
    } else if (button == Qt::LeftButton || button == Qt::MiddleButton) {
        // XOR flips each bit of the mask: code 16 with mask 16 gives 0.
        code = static_cast<quint8>(code ^ masks[static_cast<std::size_t>(shape)]);
        settShown = false;
        showCode();
    }
}

void Model::pick(int item) {
    // Picking the item already selected changes nothing and leaves the list open.
    if (!settShown || item == selected) {
        return;
    }
    selected = item;
    masks[static_cast<std::size_t>(edited)] = static_cast<quint8>(1 << item);
    settShown = false;
}

void Model::showDigit(std::size_t glyph) {
    code = test::LetteredCode(masks, glyph);
    showCode();
}

QString Model::label() const {
    // Invert changes only the number shown: code 16 reads 239 and 0xEF.
    const int shown = invert ? 255 - code : code;
    return QStringLiteral("%1. ,   0x%2")
        .arg(shown)
        .arg(QString::number(shown, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

QByteArray Model::file() const {
    QByteArray text;
    for (const quint8 mask : masks) {
        // A byte has at most three digits, so a blank always separates the masks.
        text += QByteArray::number(mask).rightJustified(4, ' ');
    }
    text += "\r\n";
    text += invert ? "TRUE" : "FALSE";
    text += "\r\n";
    return text;
}

} // namespace segpick::soak
