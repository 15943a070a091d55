#pragma once

#include "SoakModel.h"

#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace segpick {
class SegmentShape;
class TForm1;
} // namespace segpick

namespace segpick::soak {

// The controls of one window, found by their object names.
struct PickerControls {
    explicit PickerControls(TForm1& window);

    // Empty when every control was found; otherwise what is missing.
    [[nodiscard]] QString missing() const;

    TForm1& form;
    std::array<SegmentShape*, 8> shapes{};
    std::array<QRadioButton*, 8> items{};
    QLabel* label = nullptr;
    QCheckBox* invert = nullptr;
    QGroupBox* sett = nullptr;
    QButtonGroup* settItems = nullptr;
    QWidget* picture = nullptr;
};

// The state the window shows and keeps, against the model; empty when they agree.
[[nodiscard]] QString CheckState(const PickerControls& window, const Model& model);

// What is on screen: each shape's inside in its fill and its outline black.
[[nodiscard]] QString CheckPixels(const PickerControls& window, const Model& model);

} // namespace segpick::soak
