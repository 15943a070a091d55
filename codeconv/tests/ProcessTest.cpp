/*
 * Starts the built program from CODECONV_PATH as a child process and judges it from outside, by
 * its exit status, exit code and output. One data-driven test signals a running instance and
 * expects an ordinary exit with code 0. The other starts it in the environment from
 * WithoutSession() and expects either one exact message on standard error or, with a platform
 * named on the command line, a normal run. A signal goes out only after CatchesEndSignals() has
 * passed for the process.
 */
#include "desktop/tests/ProgramProcess.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

// The program as a process: how it ends on a signal, and what it says without a display.
class ProcessTest : public QObject {
    Q_OBJECT

private slots:
    void politeEnd_data();
    void politeEnd();
    void noGraphicalSession_data();
    void noGraphicalSession();
};

using displaytools::test::CatchesEndSignals;
using displaytools::test::WithoutSession;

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
    program.start(QStringLiteral(CODECONV_PATH), {});
    QVERIFY(program.waitForStarted());
    // By default these signals kill a process, which QProcess reports as CrashExit, so the signal
    // must not be sent before the program handles it itself.
    QVERIFY(CatchesEndSignals(program.processId()));
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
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
    // A null name, as in the first and last rows, adds nothing; otherwise the variable exists but
    // holds an empty text.
    if (!emptyVariable.isEmpty()) {
        environment.insert(emptyVariable, QString());
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CODECONV_PATH), arguments);
    QVERIFY(program.waitForStarted());
    if (starts) {
        QVERIFY(CatchesEndSignals(program.processId()));
        program.terminate();
    }
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    if (starts) {
        QCOMPARE(program.exitCode(), 0);
        return;
    }
    QVERIFY(program.exitCode() != 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             QStringLiteral("codeconv: no graphical session found; run it on a desktop or under "
                            "xvfb-run\n"));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(ProcessTest)
#include "ProcessTest.moc"
