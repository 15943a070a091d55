/*
 * Gives each benchmark program a main that runs inside a Qt application, and a way to time a
 * window from construction to its first paint event. StartupBenchmark measures one fresh window
 * per iteration and hands the seconds to the library itself, so its registrations need
 * UseManualTime. The watcher must be attached before the window is shown.
 */
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

// Runs the benchmarks inside a QApplication on the offscreen platform unless told otherwise.
#define DT_BENCHMARK_QT_MAIN()                                                                     \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {                                      \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        }                                                                                          \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

// Notes when a widget has painted for the first time.
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(QWidget* widget) { widget->installEventFilter(this); }
    [[nodiscard]] bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_painted = true;
        }
        // Returning false passes the event on, so the widget still paints itself after the flag is
        // set.
        return false;
    }

private:
    bool m_painted = false;
};

// Creates a window from `arguments`, shows and paints it; reports the seconds to its first
// painted frame.
template <typename Window, typename... Arguments>
double SecondsToFirstPaint(const Arguments&... arguments) {
    QElapsedTimer clock;
    clock.start();
    Window window(arguments...);
    FirstPaintWatcher watcher(&window);
    window.show();
    while (!watcher.painted()) {
        // This returns once no events are pending, or after about 5 ms, so the flag is tested
        // again soon.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Read before the window is destroyed, so tear-down is not counted; 250,000,000 ns becomes
    // 0.25 s.
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

template <typename Window, typename... Arguments>
void StartupBenchmark(benchmark::State& state, const Arguments&... arguments) {
    for (auto _ : state) {
        state.SetIterationTime(SecondsToFirstPaint<Window>(arguments...));
    }
}
