#include "TerminationSignals.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace codeconv {
namespace {

// Without a display Qt aborts with advice to reinstall; a user needs to hear what is missing.
// A platform named in the environment or on the command line is left for Qt to judge.
bool HasGraphicalSession(int argc, char* argv[]) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

} // namespace
} // namespace codeconv

int main(int argc, char* argv[]) {
    if (!codeconv::HasGraphicalSession(argc, argv)) {
        std::fputs("codeconv: no graphical session found; run it on a desktop or under xvfb-run\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("codeconv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Конвертор"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.codeconv"));
    codeconv::InstallQtTranslations(QLocale::system());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/codeconv/codeconv.png")));

    codeconv::TForm1 Form1;
    codeconv::CloseOnTerminationSignals(&Form1);
    Form1.show();
    // Ask for the focus so that the first activation comes even without a window manager.
    Form1.activateWindow();
    return QApplication::exec();
}
