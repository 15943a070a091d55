/*
 * Adds named items to menus that the caller supplies and replaces the text on the application's
 * clipboard, keeping no state.
 */
#include "desktop/Menus.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QString>

namespace displaytools {

QAction* AddMenuItem(QMenu* menu, const QString& text, const QString& name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

void CopyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace displaytools
