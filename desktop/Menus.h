#pragma once

class QAction;
class QMenu;
class QString;

namespace displaytools {

// Appends an item with `text` to `menu` and gives it an object name, by which tests find it.
// The menu owns the item, so a menu deleted on closing takes its items with it.
QAction* AddMenuItem(QMenu* menu, const QString& text, const QString& name);

// Puts `text` on the clipboard, for pasting into firmware sources.
void CopyText(const QString& text);

} // namespace displaytools
