#pragma once

#include <QRect>

class QWidget;

namespace displaytools {

// `window` moved the least distance that puts it inside `area`. Where it is wider or taller
// than the area, its left or top edge goes to the area's, so the title bar stays in reach.
// An empty area leaves the window where it is.
[[nodiscard]] QRect FitToArea(QRect window, const QRect& area);

// When `window` is first shown, moves it the least distance that puts it on the available
// area of its screen; a window that already fits keeps its place.
void KeepOnScreen(QWidget* window);

} // namespace displaytools
