#include "Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("codeconv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Конвертор"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.codeconv"));
    InstallQtTranslations(QLocale::system());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/codeconv/codeconv.png")));

    TForm1 Form1;
    Form1.show();
    // Ask for the focus so that the first activation comes even without a window manager.
    Form1.activateWindow();
    return QApplication::exec();
}
