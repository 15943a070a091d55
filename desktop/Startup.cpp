/*
 * Judges from the arguments and environment, on Unix other than macOS, whether a window can be
 * shown, and loads Qt's texts into the application object, which has to exist by then as the
 * translator's parent.
 */
#include "desktop/Startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace displaytools {

// Without a display Qt aborts with advice to reinstall; a user needs to hear what is missing.
bool HasGraphicalSession(int argc, char* argv[]) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    // A variable that is set but empty counts as missing, so DISPLAY= alone gives false.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

QTranslator* InstallQtTranslations(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise the failed translator would stay a child of the application until that ends.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace displaytools
