#include "Unit1.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Only ties the window to its desktop entry; the title stays the platform's default.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.segpick"));
    segpick::installQtTranslations(QLocale::system());
    segpick::TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
