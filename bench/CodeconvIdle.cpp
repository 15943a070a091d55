// Measures the CPU share that the converter's 100 ms refresh costs with each page selected:
//   codeconv_idle [seconds per page]
// Run it on the desktop (or under xvfb-run) to count real painting; the LCD page gets a
// 40-character text, the worst case of its refresh.
#include "Unit1.h"
#include "controls/LabeledEdit.h"

#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop, sleeping between events, as the program does when left alone.
void Idle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    codeconv::TForm1 form;
    form.show();
    form.activateWindow();
    Idle(1000); // let start-up settle
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* lcdText = form.findChild<codeconv::LabeledEdit*>(QStringLiteral("LabeledEdit3"));
    if (pages == nullptr || lcdText == nullptr) {
        std::fputs("codeconv_idle: the window lacks its page control or LCD text box\n", stderr);
        return 1;
    }
    lcdText->setText(QStringLiteral("Привет, мир! Hello, world! 0123456789АБВГ"));
    const char* const names[] = {"seven-segment", "LCD (40 characters)", "help"};
    for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        Idle(500);
        const double before = CpuSeconds();
        Idle(seconds * 1000);
        const double share = (CpuSeconds() - before) / seconds * 100.0;
        std::printf("%-20s %6.3f %% of one core over %d s\n", names[page], share, seconds);
    }
    return 0;
}
