#include "BenchApp.h"

#include "Unit1.h"
#include "controls/LabeledEdit.h"
#include "controls/RadioGroup.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTimer>

namespace {

void BM_RefreshSegmentPage(benchmark::State& state) {
    TForm1 form;
    form.Timer1->stop();
    form.RadioGroup1->setItemIndex(static_cast<int>(state.range(0)));
    form.SegmentLit = {1, 0, 1, 0, 1, 0, 1, 0};
    for (auto _ : state) {
        form.RefreshSegmentPage();
    }
}
BENCHMARK(BM_RefreshSegmentPage)->ArgName("system")->DenseRange(0, 2);

void BM_RefreshLcdPage40(benchmark::State& state) {
    TForm1 form;
    form.Timer1->stop();
    form.PageControl1->setCurrentIndex(1);
    form.ComboBox9->setCurrentIndex(5);
    form.LabeledEdit3->setText(QStringLiteral("Привет, мир! Hello, world! 0123456789АБВГ"));
    for (auto _ : state) {
        form.RefreshLcdPage();
    }
}
BENCHMARK(BM_RefreshLcdPage40);

BENCHMARK(StartupBenchmark<TForm1>)
    ->Name("BM_CodeconvStartupToFirstPaint")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

DT_BENCHMARK_QT_MAIN()
