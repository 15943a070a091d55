#include "desktop/tests/ProgramProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A signal that comes while a program is still starting, before its window exists, ends it with
// status 0 just as one that comes later does. The program is held in its start: the offscreen
// platform reads its screens from a FIFO, which the test fills only after sending the signal.
class EarlySignalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void signalWhileStarting_data();
    void signalWhileStarting();
};

using displaytools::test::WithoutSession;

namespace {

constexpr char kScreens[] = R"({"screens": [{"name": "Early", "x": 0, "y": 0, "width": 800,
    "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

QStringList ProgramsUnderTest() {
    return QStringLiteral(DT_PROGRAMS_UNDER_TEST).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// The FIFO's write end, once a reader has it open; -1 if none comes within 20 s.
int OpenOnceRead(const QByteArray& fifo) {
    const QDeadlineTimer deadline(20000);
    do {
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO) {
            return fd;
        }
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    return -1;
}

} // namespace

void EarlySignalTest::initTestCase() {
    if (ProgramsUnderTest().isEmpty()) {
        QSKIP("no program that uses the signals is built");
    }
}

void EarlySignalTest::signalWhileStarting_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("signal");
    const std::pair<const char*, int> endSignals[] = {
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const QString& program : ProgramsUnderTest()) {
        for (const auto& [name, signal] : endSignals) {
            QTest::addRow("%s %s", qPrintable(QFileInfo(program).fileName()), name)
                << program << signal;
        }
    }
}

void EarlySignalTest::signalWhileStarting() {
    QFETCH(QString, program);
    QFETCH(int, signal);
    // A copy in a folder of its own: whatever the program keeps beside itself goes there.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QFileInfo(program).fileName());
    QVERIFY(QFile::copy(program, copy));
    const QByteArray screens = QFile::encodeName(folder.filePath(QStringLiteral("screens.json")));
    QCOMPARE(::mkfifo(screens.constData(), 0600), 0);

    QProcess process;
    QProcessEnvironment environment = WithoutSession();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + QFile::decodeName(screens));
    process.setProcessEnvironment(environment);
    process.start(copy, {});
    QVERIFY(process.waitForStarted());
    // Once the FIFO has its reader, the program is inside its main and has no window yet: it
    // waits for the screens before it can make one.
    const int writer = OpenOnceRead(screens);
    QVERIFY(writer >= 0);
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    const auto length = static_cast<ssize_t>(sizeof kScreens - 1);
    QCOMPARE(::write(writer, kScreens, sizeof kScreens - 1), length);
    ::close(writer);

    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(EarlySignalTest)
#include "EarlySignalTest.moc"
