#include "BenchApp.h"

#include "SettingsFile.h"
#include "Unit1.h"

#include <QTemporaryDir>

namespace {

const segpick::Settings kSettings{segpick::kInitialMasks, true};

void BM_SettingsParse(benchmark::State& state) {
    const std::string text = segpick::formatSettings(kSettings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(segpick::parseSettings(text));
    }
}
BENCHMARK(BM_SettingsParse);

void BM_SettingsLoadFile(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("segpick.sav")).toStdString();
    if (!segpick::saveSettingsFile(path, kSettings)) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(segpick::loadSettingsFile(path));
    }
}
BENCHMARK(BM_SettingsLoadFile);

// Includes the fsync that makes the replacement durable, which dominates.
void BM_SettingsSaveFile(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("segpick.sav")).toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(segpick::saveSettingsFile(path, kSettings));
    }
}
BENCHMARK(BM_SettingsSaveFile)->Unit(benchmark::kMicrosecond);

BENCHMARK(StartupBenchmark<segpick::TForm1>)
    ->Name("BM_SegpickStartupToFirstPaint")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

DT_BENCHMARK_QT_MAIN()
