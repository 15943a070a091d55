// A long seeded stream of random user actions on the converter window, checked after every
// action against a model that knows the window's rules but shares only the LCD table with its
// code. A failure names the seed and the action, so SOAK_SEED and SOAK_EVENTS replay it.

#include "SoakEvents.h"

#include <QtTest>

#include <memory>

namespace {

constexpr quint32 kDefaultSeed = 0x5EC0DE01;
constexpr int kDefaultEvents = 20000;

quint32 SoakSeed() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("SOAK_SEED").toUInt(&ok, 0);
    return ok ? seed : kDefaultSeed;
}

int SoakEvents() {
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("SOAK_EVENTS", &ok);
    return ok && events > 0 ? events : kDefaultEvents;
}

// Every context menu the stream opens makes the offscreen platform say what it cannot do.
QtMessageHandler g_nextHandler = nullptr;

void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    g_nextHandler(type, context, message);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void randomEvents();
};

void SoakTest::randomEvents() {
    const quint32 seed = SoakSeed();
    const int events = SoakEvents();
    qInfo("seed 0x%08X, %d events (replay with SOAK_SEED and SOAK_EVENTS)", seed, events);
    g_nextHandler = qInstallMessageHandler(QuietPlatform);
    soak::ConverterSoak soak(seed);
    std::unique_ptr<codeconv::TForm1> form;
    int restartAt = 0;
    for (int i = 0; i < events; ++i) {
        QString error;
        if (i == restartAt) {
            form.reset();
            form = ShownForm();
            restartAt = i + soak.sessionLength();
            error = soak.begin(*form);
            if (error.isEmpty()) {
                error = soak.pasteBeforeFirstTick();
            }
        }
        if (error.isEmpty()) {
            error = soak.step();
        }
        if (!error.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("seed 0x%1, event %2 of %3: %4\n  last events:\n  %5")
                                 .arg(seed, 8, 16, QLatin1Char('0'))
                                 .arg(i)
                                 .arg(events)
                                 .arg(error, soak.history())));
        }
    }
    qInfo("%s", qPrintable(soak.counts()));
}

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"
