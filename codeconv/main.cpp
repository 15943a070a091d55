#include "Unit1.h"

#include "desktop/Startup.h"
#include "desktop/TerminationSignals.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Before anything else: a signal during the start must not end the program as a kill.
    displaytools::CatchTerminationSignals();
    if (!displaytools::HasGraphicalSession(argc, argv)) {
        std::fputs("codeconv: no graphical session found; run it on a desktop or under xvfb-run\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("codeconv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Конвертор"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.codeconv"));
    displaytools::InstallQtTranslations(QLocale::system());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/codeconv/codeconv.png")));

    codeconv::TForm1 Form1;
    displaytools::CloseOnTerminationSignals(&Form1);
    Form1.show();
    // Ask for the focus so that the first activation comes even without a window manager.
    Form1.activateWindow();
    return QApplication::exec();
}
