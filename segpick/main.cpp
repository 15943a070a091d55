#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Only ties the window to its desktop entry; the title stays the platform's default.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.segpick"));
    segpick::TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
