// Long seeded streams of random actions on the picker window, checked after every action
// against a model of its rules, and restarts over a settings file that keeps being damaged.
// A failure names the seed and the action, so SOAK_SEED and SOAK_EVENTS replay it.

#include "SoakEvents.h"
#include "SoakFiles.h"
#include "SoakModel.h"
#include "Unit1.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using segpick::TForm1;
using namespace segpick::soak;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

constexpr quint32 kDefaultSeed = 0x5E6F1C4B;
constexpr int kDefaultEvents = 20000;
constexpr int kDefaultRestarts = 150;

quint32 SoakSeed() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("SOAK_SEED").toUInt(&ok, 0);
    return ok ? seed : kDefaultSeed;
}

int EnvCount(const char* name, int fallback) {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue(name, &ok);
    return ok && count > 0 ? count : fallback;
}

std::string EncodedPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Fifty megabytes of digits, then a flag line that the loader must never reach.
bool WriteBigFile(const QString& path) {
    QFile big(path);
    if (!big.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray block = QByteArray("0123456789").repeated(100000);
    for (int i = 0; i < 50; ++i) {
        if (big.write(block) != block.size()) {
            return false;
        }
    }
    return big.write("\r\nTRUE\r\n") == 8;
}

// The model a restart starts from: the file's, or whatever the window made of the bytes, which
// must then look like a fresh start.
Model StartModel(const Prepared& prepared, const TForm1& form) {
    if (prepared.loaded) {
        return *prepared.loaded;
    }
    Model start;
    std::copy(form.SegmentMask.begin(), form.SegmentMask.end(), start.masks.begin());
    start.invert = form.findChild<QCheckBox*>(QStringLiteral("CheckBox9"))->isChecked();
    return start;
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void randomEvents();
    void damagedSettingsFiles();

private:
    // One restart over a damaged file: start, maybe some events, close, and what the close did.
    void restart(int run);
    void startWindow(const Prepared& prepared, std::unique_ptr<TForm1>& form);
    void useWindow(TForm1& form, PickerSoak& soak);
    [[nodiscard]] QByteArray fail(const QString& error) const;

    quint32 m_seed = 0;
    std::unique_ptr<QRandomGenerator> m_random;
    std::unique_ptr<FileDamage> m_damage;
    QString m_folder;
    QString m_path;
    int m_run = 0;
    QString m_what;
    qint64 m_startLimitMs = 0;
    qint64 m_slowest = 0;
    QString m_slowestWhat;
    QMap<QString, int> m_kinds;
};

void SoakTest::randomEvents() {
    const quint32 seed = SoakSeed();
    const int events = EnvCount("SOAK_EVENTS", kDefaultEvents);
    qInfo("seed 0x%08X, %d events (replay with SOAK_SEED and SOAK_EVENTS)", seed, events);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TForm1 form(EncodedPath(folder.filePath(QStringLiteral("segpick.sav"))));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QRandomGenerator random(seed);
    PickerSoak soak(form, random, Model{});
    QVERIFY2(soak.found().isEmpty(), qPrintable(soak.found()));
    QVERIFY2(soak.check().isEmpty(), qPrintable(soak.check()));
    for (int i = 0; i < events; ++i) {
        QString error = soak.step();
        if (error.isEmpty() && (i % 250 == 0 || i == events - 1)) {
            error = soak.checkPixels();
        }
        if (!error.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("seed 0x%1, event %2 of %3: %4\n  last events:\n  %5")
                                 .arg(seed, 8, 16, QLatin1Char('0'))
                                 .arg(i)
                                 .arg(events)
                                 .arg(error, soak.history())));
        }
    }
    QVERIFY(form.close());
    QFile saved(folder.filePath(QStringLiteral("segpick.sav")));
    QCOMPARE(saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray(), soak.model().file());
}

void SoakTest::damagedSettingsFiles() {
    m_seed = SoakSeed();
    const int restarts = EnvCount("SOAK_RESTARTS", kDefaultRestarts);
    qInfo("seed 0x%08X, %d restarts", m_seed, restarts);
    m_random = std::make_unique<QRandomGenerator>(m_seed ^ 0xF11E5u);

    QTemporaryDir store; // outside the settings folder, which must hold nothing unexpected
    QVERIFY(store.isValid());
    const QString bigFile = store.filePath(QStringLiteral("digits"));
    QVERIFY(WriteBigFile(bigFile));

    // The sanitizers slow the byte-by-byte read of the big file some thirty times.
    m_startLimitMs = kSanitized ? 8000 : 1000;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    m_folder = folder.path();
    m_path = folder.filePath(QStringLiteral("segpick.sav"));
    m_damage = std::make_unique<FileDamage>(*m_random, m_folder, m_path, bigFile);

    for (int run = 0; run < restarts && !QTest::currentTestFailed(); ++run) {
        restart(run);
    }
    QStringList seen;
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it) {
        seen << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    }
    qInfo("slowest start %lld ms (%s); started over: %s", m_slowest, qPrintable(m_slowestWhat),
          qPrintable(seen.join(QStringLiteral(", "))));
}

QByteArray SoakTest::fail(const QString& error) const {
    return QStringLiteral("seed 0x%1, restart %2 over %3: %4")
        .arg(m_seed, 8, 16, QLatin1Char('0'))
        .arg(m_run)
        .arg(m_what, error)
        .toLocal8Bit();
}

void SoakTest::restart(int run) {
    m_run = run;
    const Prepared prepared = m_damage->next();
    m_what = prepared.what;
    ++m_kinds[prepared.kind()];

    std::unique_ptr<TForm1> form;
    startWindow(prepared, form);
    if (QTest::currentTestFailed()) {
        return;
    }
    PickerSoak soak(*form, *m_random, StartModel(prepared, *form));
    QVERIFY2(soak.found().isEmpty(), fail(soak.found()).constData());
    const QString error = soak.check();
    QVERIFY2(error.isEmpty(), fail(QStringLiteral("after loading: ") + error).constData());

    useWindow(*form, soak);
    if (QTest::currentTestFailed()) {
        return;
    }
    if (m_random->bounded(5) == 0) { // the file is damaged again while the window is open
        m_what += QStringLiteral(", then ") + m_damage->next().what;
    }

    const AtClose before(m_folder, m_path);
    QVERIFY2(form->close(), fail(QStringLiteral("close refused")).constData());
    form.reset();
    const QString closed = CheckAfterClose(before, m_folder, m_path, soak.model().file());
    QVERIFY2(closed.isEmpty(), fail(closed).constData());
}

// Creates the window over the prepared file and times the start.
void SoakTest::startWindow(const Prepared& prepared, std::unique_ptr<TForm1>& form) {
    QElapsedTimer clock;
    clock.start();
    form = std::make_unique<TForm1>(EncodedPath(m_path));
    const qint64 elapsed = clock.elapsed();
    if (elapsed > m_slowest) {
        m_slowest = elapsed;
        m_slowestWhat = prepared.what;
    }
    QVERIFY2(elapsed < m_startLimitMs,
             fail(QStringLiteral("start took %1 ms").arg(elapsed)).constData());
}

// Half the starts are shown and used for a few events before they close.
void SoakTest::useWindow(TForm1& form, PickerSoak& soak) {
    if (m_random->bounded(2) != 0) {
        return;
    }
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QString error;
    for (int n = m_random->bounded(1, 25); n > 0 && error.isEmpty(); --n) {
        error = soak.step();
    }
    QVERIFY2(error.isEmpty(),
             fail(error + QStringLiteral("\n  last events:\n  ") + soak.history()).constData());
}

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"
