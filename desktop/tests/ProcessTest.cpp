/*
 * Runs each built program as a child process and checks how it ends. Every data row pairs an index
 * into the program list with a case; the test copies that program into a fresh temporary folder,
 * starts the copy in a chosen environment and looks at its exit status and, where the case calls
 * for it, its output and settings file. A program expected to start gets its signal only after
 * /proc shows it catching the end signals. One expected to find no session has to end by itself.
 */
#include "desktop/tests/ProgramProcess.h"

#include "segpick/tests/TestTables.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// A built program, and the settings file it keeps beside itself, if it keeps one.
struct ProgramUnderTest {
    QString name;
    QString path;
    // Empty when the program keeps none; the tests then skip their checks of the file.
    QString settingsFile;
    // What the settings file holds after a first start that changed nothing.
    QByteArray firstSettings;
};

// The programs this build makes; a build of one program alone tests that one.
const std::vector<ProgramUnderTest>& Programs() {
    // Built once and const, so the indexes that the rows carry stay valid for the whole run.
    static const std::vector<ProgramUnderTest> kPrograms{
#ifdef CODECONV_PATH
        {QStringLiteral("codeconv"), QStringLiteral(CODECONV_PATH), QString(), QByteArray()},
#endif
#ifdef SEGPICK_PATH
        {QStringLiteral("segpick"), QStringLiteral(SEGPICK_PATH), QStringLiteral("segpick.sav"),
         QByteArray::fromStdString(segpick::test::kDefaultFile)},
#endif
    };
    return kPrograms;
}

// One row per program and case, named "<program> <case>".
template <typename... Values>
void AddRow(std::size_t program, const char* name, const Values&... values) {
    ((QTest::addRow("%s %s", qPrintable(Programs()[program].name), name)
      << static_cast<int>(program))
     << ... << values);
}

} // namespace

// Each program as a process: how it ends on a signal, and what it says without a display.
class ProcessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void politeEnd_data();
    void politeEnd();
    void noGraphicalSession_data();
    void noGraphicalSession();

private:
    bool CopyProgram(const ProgramUnderTest& program);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_program;
};

using displaytools::test::CatchesEndSignals;
using displaytools::test::WithoutSession;

void ProcessTest::initTestCase() {
    if (Programs().empty()) {
        // A skip in initTestCase leaves out all the test functions.
        QSKIP("no window program is built");
    }
}

// A copy of the program in a folder of its own, so that its settings file goes there.
bool ProcessTest::CopyProgram(const ProgramUnderTest& program) {
    // Replacing the pointer deletes the folder of the row before, with its program copy and any
    // settings file, so no row starts from another's settings.
    m_folder = std::make_unique<QTemporaryDir>();
    m_program = m_folder->filePath(program.name);
    return m_folder->isValid() && QFile::copy(program.path, m_program);
}

void ProcessTest::politeEnd_data() {
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("signal");
    for (std::size_t program = 0; program < Programs().size(); ++program) {
        AddRow(program, "SIGTERM", int(SIGTERM));
        AddRow(program, "SIGINT", int(SIGINT));
        AddRow(program, "SIGHUP", int(SIGHUP));
    }
}

void ProcessTest::politeEnd() {
    QFETCH(int, program);
    QFETCH(int, signal);
    const ProgramUnderTest& tested = Programs()[static_cast<std::size_t>(program)];
    QVERIFY(CopyProgram(tested));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(m_program, {});
    QVERIFY(process.waitForStarted());
    // The signal has to wait for this: before the handlers are in place its default action would
    // kill the program, and exitStatus() would be CrashExit.
    QVERIFY(CatchesEndSignals(process.processId()));
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    if (!tested.settingsFile.isEmpty()) {
        // The window closed the ordinary way, so its settings were saved.
        QFile settings(m_folder->filePath(tested.settingsFile));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), tested.firstSettings);
    }
}

void ProcessTest::noGraphicalSession_data() {
    QTest::addColumn<int>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("emptyVariable");
    QTest::addColumn<bool>("starts");
    for (std::size_t program = 0; program < Programs().size(); ++program) {
        AddRow(program, "no variables", QStringList(), QString(), false);
        AddRow(program, "DISPLAY empty", QStringList(), QStringLiteral("DISPLAY"), false);
        AddRow(program, "WAYLAND_DISPLAY empty", QStringList(), QStringLiteral("WAYLAND_DISPLAY"),
               false);
        AddRow(program, "platform on the command line",
               QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")}, QString(),
               true);
    }
}

void ProcessTest::noGraphicalSession() {
    QFETCH(int, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, emptyVariable);
    QFETCH(bool, starts);
    const ProgramUnderTest& tested = Programs()[static_cast<std::size_t>(program)];
    QVERIFY(CopyProgram(tested));
    QProcessEnvironment environment = WithoutSession();
    if (!emptyVariable.isEmpty()) {
        // Present but with an empty value, unlike the row with no variables, where the name is
        // missing altogether; both must count as no session.
        environment.insert(emptyVariable, QString());
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(m_program, arguments);
    QVERIFY(process.waitForStarted());
    if (starts) {
        // This start has to be ended from outside: terminate() sends SIGTERM on Unix, which must
        // be caught by then for the exit code to be 0.
        QVERIFY(CatchesEndSignals(process.processId()));
        process.terminate();
    }
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    if (starts) {
        QCOMPARE(process.exitCode(), 0);
        return;
    }
    // The program has to refuse by returning an error code, not by aborting, which the NormalExit
    // check above would report as a crash.
    QVERIFY(process.exitCode() != 0);
    if (!tested.settingsFile.isEmpty()) {
        // A refused start must leave no settings file behind, not even one with the defaults.
        QVERIFY(!QFile::exists(m_folder->filePath(tested.settingsFile)));
    }
    // The whole of standard error is compared, so an extra line from Qt fails the row too.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             tested.name +
                 QStringLiteral(": no graphical session found; run it on a desktop or under "
                                "xvfb-run\n"));
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(ProcessTest)
#include "ProcessTest.moc"
