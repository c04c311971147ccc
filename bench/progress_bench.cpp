// Whether the progress bar keeps moving through a very large load: the real
// main window under Xvfb, Button1Click loading a 16384 x 16384 24-bit
// picture, the bar's value read every 10 ms from a timer on the GUI thread.
// The longest time the bar, once shown, stood at one value before the load
// ended is set against an even bar's time for one percent of that load.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "bench/BenchTable.h"
#include "bench/LoadingForm.h"
#include "ui/form/Unit1.h"

namespace {

constexpr int Side = 16384;
constexpr int SampleIntervalMs = 10;

struct BarTrace {
    double Seconds = 0.0;       // from the click to the load's end
    double LongestStill = 0.0;  // the longest time shown at one value
    int StillAt = -1;           // that value
    int Values = 0;             // different values shown
};

BarTrace TraceBar(TForm1& form)
{
    QElapsedTimer clock;
    clock.start();
    form.Button1Click();
    BarTrace trace;
    int value = -1;
    double since = 0.0;
    QEventLoop loop;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(SampleIntervalMs);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const bool shown = form.LoadProgress->isVisible();
        const int current = shown ? form.LoadProgress->value() : -1;
        if (current != value) {
            if (value >= 0 && now - since >= 0.25)
                std::fprintf(stderr, "at %.2f s: %d %% for %.0f ms\n", since, value,
                             (now - since) * 1e3);
            if (value >= 0 && now - since > trace.LongestStill) {
                trace.LongestStill = now - since;
                trace.StillAt = value;
            }
            value = current;
            since = now;
            if (current >= 0)
                ++trace.Values;
        }
        if (!form.PictureLoading()) {
            trace.Seconds = now;
            loop.quit();
        }
    });
    sampler.start();
    loop.exec();
    return trace;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    bench::LoadingForm setup("velloria-progress", Side);
    if (!setup.Ready())
        return 1;
    const BarTrace trace = TraceBar(setup.Form());
    const bool loaded = setup.Loaded();
    const double percent = trace.Seconds / 100.0;
    std::fprintf(stderr,
                 "load %.2f s; the bar showed %d values, stood longest at %d %% (%.0f ms)\n",
                 trace.Seconds, trace.Values, trace.StillAt, trace.LongestStill * 1e3);
    bench::PrintRow(
        {"longest standstill of the progress bar during a 16384x16384 load",
         bench::Duration(trace.LongestStill) + " at " + std::to_string(trace.StillAt) + " %",
         "1 % of that load " + bench::Duration(percent),
         percent > 0.0 ? trace.LongestStill / percent : 0.0, "<= 10 (a tenth)",
         loaded && trace.LongestStill <= 10.0 * percent});
    return 0;
}
