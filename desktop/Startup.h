#pragma once

class QLocale;
class QTranslator;

namespace displaytools {

// Whether a window can be shown at all: on X11 and Wayland systems a display in the
// environment, or a platform named by QT_QPA_PLATFORM or -platform, which Qt then judges.
[[nodiscard]] bool HasGraphicalSession(int argc, char* argv[]);

// Loads Qt's own texts (the standard edit menus, the message box buttons) for the locale and
// installs them in the application; nullptr when there are none.
QTranslator* InstallQtTranslations(const QLocale& locale);

} // namespace displaytools
