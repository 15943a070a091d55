#pragma once

// Helpers for tests that run a built program as a child process.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace displaytools::test {

// This process's environment less everything that names a display or a platform.
inline QProcessEnvironment WithoutSession() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    return environment;
}

// The program is in its main once it catches the three signals: a signal from now on closes its
// window through the event loop, at once or as soon as the window is there. Read from /proc, so
// no test hook is needed.
inline bool CatchesEndSignals(qint64 pid) {
    constexpr quint64 wanted =
        (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGHUP - 1));
    const QDeadlineTimer deadline(20000);
    do {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigCgt:") &&
                    (line.mid(7).trimmed().toULongLong(nullptr, 16) & wanted) == wanted) {
                    return true;
                }
            }
        }
        QThread::msleep(10);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace displaytools::test
