/*
 * Times the parsing, loading and saving of settings and the start of a window up to its first
 * paint. The file cases write into a temporary folder that goes with its QTemporaryDir, and input
 * is prepared ahead of the timed loop.
 */
#include "BenchApp.h"

#include "Unit1.h"
#include "codes/SettingsFile.h"
#include "segpick/core/FileSystem.h"

#include <QTemporaryDir>

namespace {

const displaytools::Settings kSettings{segpick::kInitialMasks, true};

void BM_SettingsParse(benchmark::State& state) {
    const std::string text = displaytools::FormatSettings(kSettings);
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a call whose result is unused.
        benchmark::DoNotOptimize(displaytools::ParseSettings(text));
    }
}
BENCHMARK(BM_SettingsParse);

void BM_SettingsLoadFile(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("segpick.sav")).toStdString();
    // Without this file the loop would time a failed open instead of a load.
    if (!segpick::SaveSettingsFile({path}, kSettings)) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(segpick::LoadSettingsFile(path));
    }
}
BENCHMARK(BM_SettingsLoadFile);

// Includes the fsync that makes the replacement durable, which dominates.
void BM_SettingsSaveFile(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("segpick.sav")).toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(segpick::SaveSettingsFile({path}, kSettings));
    }
}
BENCHMARK(BM_SettingsSaveFile)->Unit(benchmark::kMicrosecond);

// With the settings where the program keeps them, as main starts it.
void BM_SegpickStartupToFirstPaint(benchmark::State& state) {
    StartupBenchmark<segpick::TForm1>(state, segpick::TForm1::DefaultSettingsLocation());
}
// The manually reported time counts here, over a fixed 20 iterations.
BENCHMARK(BM_SegpickStartupToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

DT_BENCHMARK_QT_MAIN()
