#include "TerminationSignals.h"
#include "Unit1.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

// Without a display Qt aborts with advice to reinstall; a user needs to hear what is missing.
// A platform named in the environment or on the command line is left for Qt to judge.
bool hasGraphicalSession(int argc, char* argv[]) {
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

int main(int argc, char* argv[]) {
    if (!hasGraphicalSession(argc, argv)) {
        std::fputs("segpick: no graphical session found; run it on a desktop or under xvfb-run\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Only ties the window to its desktop entry; the window keeps its own title.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.segpick"));
    segpick::InstallQtTranslations(QLocale::system());
    segpick::TForm1 Form1;
    segpick::CloseOnTerminationSignals(&Form1);
    Form1.show();
    return QApplication::exec();
}
