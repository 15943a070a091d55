#include "desktop/Startup.h"

#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include <array>
#include <memory>
#include <optional>

using namespace displaytools;

namespace {

// The variables a row sets to stand for a desktop, ssh or a build server.
constexpr std::array<const char*, 3> kSessionVariables{"QT_QPA_PLATFORM", "DISPLAY",
                                                       "WAYLAND_DISPLAY"};

// Each variable's value, or none where it is not set at all.
using Environment = std::array<std::optional<QByteArray>, kSessionVariables.size()>;

Environment SessionEnvironment() {
    Environment environment;
    for (std::size_t i = 0; i < kSessionVariables.size(); ++i) {
        if (qEnvironmentVariableIsSet(kSessionVariables[i])) {
            environment[i] = qgetenv(kSessionVariables[i]);
        }
    }
    return environment;
}

// "QT_QPA_PLATFORM=offscreen DISPLAY=:0 WAYLAND_DISPLAY unset", for a message.
QByteArray Described(const Environment& environment) {
    QByteArrayList variables;
    for (std::size_t i = 0; i < kSessionVariables.size(); ++i) {
        const QByteArray name(kSessionVariables[i]);
        variables << (environment[i] ? name + '=' + *environment[i] : name + " unset");
    }
    return variables.join(' ');
}

// Puts the session variables back as they were, set, empty or unset, however a row ends, so
// that no row sees what another one left.
class SessionEnvironmentGuard {
public:
    SessionEnvironmentGuard() = default;
    SessionEnvironmentGuard(const SessionEnvironmentGuard&) = delete;
    SessionEnvironmentGuard& operator=(const SessionEnvironmentGuard&) = delete;
    ~SessionEnvironmentGuard() {
        for (std::size_t i = 0; i < kSessionVariables.size(); ++i) {
            if (m_saved[i]) {
                qputenv(kSessionVariables[i], *m_saved[i]);
            } else {
                qunsetenv(kSessionVariables[i]);
            }
        }
    }

private:
    Environment m_saved = SessionEnvironment();
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void graphicalSession_data();
    void graphicalSession();
    void qtTextsInRussian();

private:
    Environment m_environment;
};

void StartupTest::initTestCase() {
    m_environment = SessionEnvironment();
}

// Every row leaves the environment as the test run found it.
void StartupTest::cleanup() {
    QCOMPARE(Described(SessionEnvironment()), Described(m_environment));
}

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
    const SessionEnvironmentGuard guard;
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", display);
    qputenv("WAYLAND_DISPLAY", wayland);
    QByteArray program("program");
    std::vector<char*> argv{program.data()};
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    QCOMPARE(HasGraphicalSession(static_cast<int>(argv.size()), argv.data()), session);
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
