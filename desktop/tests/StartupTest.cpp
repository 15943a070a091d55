#include "desktop/Startup.h"

#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace displaytools;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void graphicalSession_data();
    void graphicalSession();
    void qtTextsInRussian();
};

void StartupTest::graphicalSession_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("session");
    QTest::newRow("nothing at all")
        << QByteArray() << QByteArray() << QByteArray() << QByteArrayList{} << false;
    QTest::newRow("X11 display") << QByteArray() << QByteArray(":0") << QByteArray()
                                 << QByteArrayList{} << true;
    QTest::newRow("Wayland display")
        << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArrayList{} << true;
    QTest::newRow("platform in the environment")
        << QByteArray("offscreen") << QByteArray() << QByteArray() << QByteArrayList{} << true;
    QTest::newRow("platform on the command line") << QByteArray() << QByteArray() << QByteArray()
                                                  << QByteArrayList{"-platform", "xcb"} << true;
    QTest::newRow("other arguments only") << QByteArray() << QByteArray() << QByteArray()
                                          << QByteArrayList{"--help", "platform"} << false;
}

// The environment as a desktop, ssh or a build server leaves it.
void StartupTest::graphicalSession() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, session);
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", display);
    qputenv("WAYLAND_DISPLAY", wayland);
    QByteArray program("program");
    std::vector<char*> argv{program.data()};
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    const bool found = HasGraphicalSession(static_cast<int>(argv.size()), argv.data());
    qputenv("QT_QPA_PLATFORM", saved);
    QCOMPARE(found, session);
}

// Qt's own texts follow the locale: the standard edit menu and the message box buttons.
void StartupTest::qtTextsInRussian() {
    QTranslator* translator = InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY2(translator != nullptr, "Qt's Russian translations are not installed");
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCoreApplication::removeTranslator(translator);
    delete translator;
    const QString undo = menu->actions().first()->text();
    QVERIFY2(undo != QStringLiteral("&Undo"), qPrintable(undo));
    QVERIFY2(undo.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))), qPrintable(undo));
    QVERIFY2(cancel.contains(QRegularExpression(QStringLiteral("^[А-Яа-я]+$"))),
             qPrintable(cancel));
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
