/*
 * Runs the built program as a child process and judges it from outside, by its exit status, exit
 * code, settings file and output. Before each data row init() puts a fresh copy of the binary into
 * a new temporary folder, so no row sees a settings file that another one left. politeEnd()
 * signals a program running offscreen, while noGraphicalSession() varies environment and arguments
 * and expects either a normal run or a refusal with one message.
 */
#include "TestTables.h"

#include "desktop/tests/ProgramProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

// The program as a process: how it ends on a signal, and what it says without a display.
class ProcessTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void politeEnd_data();
    void politeEnd();
    void noGraphicalSession_data();
    void noGraphicalSession();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_program;
};

using displaytools::test::CatchesEndSignals;
using displaytools::test::WithoutSession;

// A copy of the program in a folder of its own, so that its settings file goes there.
void ProcessTest::init() {
    // Assigning the new folder destroys the one from the previous row, and QTemporaryDir removes
    // its contents with it.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_program = m_folder->filePath(QStringLiteral("segpick"));
    QVERIFY(QFile::copy(QStringLiteral(SEGPICK_PATH), m_program));
}

void ProcessTest::politeEnd_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void ProcessTest::politeEnd() {
    QFETCH(int, signal);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(m_program, {});
    QVERIFY(program.waitForStarted());
    // The signal has to wait for the handlers: without them the default action of SIGTERM, SIGINT
    // or SIGHUP kills the process, and exitStatus() would be CrashExit.
    QVERIFY(CatchesEndSignals(program.processId()));
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The window closed the ordinary way, so its settings were saved.
    QFile settings(m_folder->filePath(QStringLiteral("segpick.sav")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), QByteArray::fromStdString(segpick::test::kDefaultFile));
}

void ProcessTest::noGraphicalSession_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("emptyVariable");
    QTest::addColumn<bool>("starts");
    QTest::newRow("no variables") << QStringList() << QString() << false;
    QTest::newRow("DISPLAY empty") << QStringList() << "DISPLAY" << false;
    QTest::newRow("WAYLAND_DISPLAY empty") << QStringList() << "WAYLAND_DISPLAY" << false;
    QTest::newRow("platform on the command line")
        << QStringList{"-platform", "offscreen"} << QString() << true;
}

void ProcessTest::noGraphicalSession() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, emptyVariable);
    QFETCH(bool, starts);
    QProcessEnvironment environment = WithoutSession();
    // An empty name adds nothing. Otherwise the variable exists with an empty value, which must
    // count as no session, just like a missing one.
    if (!emptyVariable.isEmpty()) {
        environment.insert(emptyVariable, QString());
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(m_program, arguments);
    QVERIFY(program.waitForStarted());
    if (starts) {
        // A program that starts runs until it is told to stop, while a refused one has to end by
        // itself within the wait below.
        QVERIFY(CatchesEndSignals(program.processId()));
        program.terminate();
    }
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    if (starts) {
        QCOMPARE(program.exitCode(), 0);
        return;
    }
    // A refusal is an ordinary exit with a failure code. Standard error is compared in full, so
    // one extra warning fails the row too.
    QVERIFY(program.exitCode() != 0);
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("segpick.sav"))));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             QStringLiteral("segpick: no graphical session found; run it on a desktop or under "
                            "xvfb-run\n"));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

// The test itself runs on a QCoreApplication, so it needs no display either.
QTEST_GUILESS_MAIN(ProcessTest)
#include "ProcessTest.moc"
