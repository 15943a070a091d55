#pragma once

#include <QImage>

namespace segpick {

inline constexpr int kPictureSize = 106;

// The decorative picture: a slanted seven-segment "2." on a transparent ground.
[[nodiscard]] QImage DrawDecorativePicture();

} // namespace segpick
