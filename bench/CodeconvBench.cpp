/*
 * Times the converter's two page refreshes and its start-up. Each refresh benchmark builds a form,
 * sets its controls once and then calls the refresh directly, so the loop measures neither
 * construction nor the event loop.
 */
#include "BenchApp.h"

#include "Unit1.h"
#include "controls/LabeledEdit.h"
#include "controls/RadioGroup.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTimer>

using codeconv::TForm1;

namespace {

template <typename T> T* Control(const TForm1& form, const char* name) {
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        // qFatal ends the program, so callers use the result without a null check.
        qFatal("no control %s", name);
    }
    return control;
}

void BM_RefreshSegmentPage(benchmark::State& state) {
    TForm1 form;
    Control<QTimer>(form, "Timer1")->stop();
    Control<codeconv::RadioGroup>(form, "RadioGroup1")
        ->setItemIndex(static_cast<int>(state.range(0)));
    form.SegmentLit = {1, 0, 1, 0, 1, 0, 1, 0};
    for (auto _ : state) {
        form.RefreshSegmentPage();
    }
}
// Runs once each for items 0, 1 and 2: binary, decimal and hexadecimal.
BENCHMARK(BM_RefreshSegmentPage)->ArgName("system")->DenseRange(0, 2);

void BM_RefreshLcdPage40(benchmark::State& state) {
    TForm1 form;
    Control<QTimer>(form, "Timer1")->stop();
    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    // Item 5 of the box is "40", the longest line length.
    Control<QComboBox>(form, "ComboBox9")->setCurrentIndex(5);
    Control<codeconv::LabeledEdit>(form, "LabeledEdit3")
        ->setText(QStringLiteral("Привет, мир! Hello, world! 0123456789АБВГ"));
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
