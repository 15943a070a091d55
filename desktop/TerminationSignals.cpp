#include "desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace displaytools {

#ifdef Q_OS_UNIX

namespace {

// The handler only writes a byte here; the event loop reads it and does the rest.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending close, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void CatchTerminationSignals() {
    if (g_signalPipe[0] >= 0 || pipe(g_signalPipe) != 0) {
        return;
    }
    for (const int end : g_signalPipe) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        // Neither the handler nor the draining read may ever wait.
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

void CloseOnTerminationSignals(QWidget* window) {
    static bool s_watched = false;
    CatchTerminationSignals();
    if (s_watched || g_signalPipe[0] < 0) {
        return;
    }
    s_watched = true;
    // A byte that an early signal left in the pipe makes the notifier fire at once.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    notifier->setObjectName(QStringLiteral("TerminationSignals"));
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[64];
        while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        window->close();
        // Also leaves a modal loop that the signal came in, so the process ends.
        QCoreApplication::quit();
    });
}

#else

void CatchTerminationSignals() {}

void CloseOnTerminationSignals(QWidget*) {}

#endif

} // namespace displaytools
