#include "Unit1.h"

#include "desktop/Startup.h"
#include "desktop/TerminationSignals.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Before anything else: a signal during the start must not end the program as a kill.
    displaytools::CatchTerminationSignals();
    if (!displaytools::HasGraphicalSession(argc, argv)) {
        std::fputs("segpick: no graphical session found; run it on a desktop or under xvfb-run\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Only ties the window to its desktop entry; the window keeps its own title.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.segpick"));
    displaytools::InstallQtTranslations(QLocale::system());
    segpick::TForm1 Form1(segpick::TForm1::DefaultSettingsLocation());
    displaytools::CloseOnTerminationSignals(&Form1);
    Form1.show();
    return QApplication::exec();
}
