// Whether the view keeps turning while a very large picture loads: the real
// main window under Xvfb, the rotate tool armed and the left button held on
// the view, one-pixel mouse moves every 8 ms from a timer on the GUI
// thread, while Button1Click loads a 16384 x 16384 24-bit picture (768 MiB
// of pixels, 1.34 GiB of texture) off the GUI thread. Every move draws and
// swaps a frame; the longest time between two swaps, from the click to the
// load's end, is how long the view stood still. Against the same drag with
// no load running, as long. Every gap of 40 ms or more is listed on stderr
// with when it fell, on the clock `perf record -k CLOCK_MONOTONIC` stamps
// its samples with, to find in a trace of the run what the view waited for.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchTable.h"
#include "bench/LoadingForm.h"
#include "bench/ShownForm.h"
#include "tests/support/CountingBinding.h"
#include "ui/form/Unit1.h"
#include "ui/view/QtGLBinding.h"
#include "ui/view/ViewSurface.h"

namespace {

constexpr int Side = 16384;
constexpr int MoveIntervalMs = 8;

// The program's binding, noting when each frame is swapped.
class SwapClock : public CountingBinding {
public:
    explicit SwapClock(std::unique_ptr<GLBinding> wrapped) : CountingBinding(std::move(wrapped))
    {
        clock.start();
    }
    void SwapBuffers() override
    {
        CountingBinding::SwapBuffers();
        swaps.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }

    QElapsedTimer clock;
    std::vector<double> swaps;
};

// A gap this long or longer is listed with where it fell.
constexpr double ListedGap = 0.040;

struct Gap {
    double Start = 0.0;  // seconds on the binding's clock
    double Length = 0.0;
};

struct DragGaps {
    double Longest = 0.0;
    std::vector<Gap> Long;
    double Start = 0.0;
    double Seconds = 0.0;
    int Frames = 0;
};

// Lists the long gaps of a drag: when each began after the press, and on
// the monotonic clock (CLOCK_MONOTONIC, as `perf record -k CLOCK_MONOTONIC`
// stamps its samples), so that a trace of the run can be lined up with them.
void ListLongGaps(const char* what, const DragGaps& gaps, const SwapClock& binding)
{
    const double origin = static_cast<double>(binding.clock.msecsSinceReference()) / 1e3;
    std::fprintf(stderr, "%s: the drag ran from monotonic %.3f to %.3f s\n", what,
                 origin + gaps.Start, origin + gaps.Start + gaps.Seconds);
    for (const Gap& gap : gaps.Long)
        std::fprintf(stderr, "%s: gap %.1f ms from %.3f s after the press (monotonic %.3f s)\n",
                     what, gap.Length * 1e3, gap.Start - gaps.Start, origin + gap.Start);
}

// Drags back and forth over the view until `done` holds (checked after at
// least `least` seconds), and gives the longest gap between swaps from the
// press to the end, the end closing the last gap.
template <typename Done>
DragGaps DragUntil(TForm1& form, SwapClock& binding, double least, Done done)
{
    ViewSurface* view = form.PerspectiveSurface;
    QPoint at(view->width() / 2, view->height() / 2);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    const size_t first = binding.swaps.size();
    const double start = static_cast<double>(binding.clock.nsecsElapsed()) / 1e9;
    int step = 0;
    QEventLoop loop;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    mover.setInterval(MoveIntervalMs);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        // Forty pixels right, forty back.
        at.rx() += (step++ / 40) % 2 == 0 ? 1 : -1;
        QTest::mouseMove(view, at);
        const double now = static_cast<double>(binding.clock.nsecsElapsed()) / 1e9;
        if (now - start >= least && done())
            loop.quit();
    });
    mover.start();
    loop.exec();
    mover.stop();
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);

    DragGaps gaps;
    const double end = static_cast<double>(binding.clock.nsecsElapsed()) / 1e9;
    double previous = start;
    const auto note = [&](double until) {
        const double length = until - previous;
        gaps.Longest = std::max(gaps.Longest, length);
        if (length >= ListedGap)
            gaps.Long.push_back({previous, length});
    };
    for (size_t i = first; i < binding.swaps.size(); ++i) {
        note(binding.swaps[i]);
        previous = binding.swaps[i];
    }
    note(end);
    gaps.Start = start;
    gaps.Seconds = end - start;
    gaps.Frames = static_cast<int>(binding.swaps.size() - first);
    return gaps;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SwapClock* binding = nullptr;
    bench::LoadingForm setup("velloria-drag-load", Side, bench::WrappedProgramBinding(binding));
    if (binding == nullptr || !setup.Ready() || !bench::ArmRotateTool(setup.Form()))
        return 1;
    TForm1& form = setup.Form();

    // The load runs off the GUI thread: the click returns at once.
    form.Button1Click();
    const DragGaps during = DragUntil(form, *binding, 0.0, [&] { return !form.PictureLoading(); });
    const bool loaded = setup.Loaded();
    const DragGaps idle = DragUntil(form, *binding, during.Seconds, [] { return true; });

    std::fprintf(stderr,
                 "during the load: longest gap %.1f ms, %d frames in %.2f s; "
                 "no load: longest gap %.1f ms, %d frames in %.2f s\n",
                 during.Longest * 1e3, during.Frames, during.Seconds, idle.Longest * 1e3,
                 idle.Frames, idle.Seconds);
    ListLongGaps("during the load", during, *binding);
    ListLongGaps("no load", idle, *binding);
    bench::PrintRow(
        {"longest frame gap, dragging the model during a 16384x16384 load",
         bench::Duration(during.Longest) + " (load " + bench::Duration(during.Seconds) + ")",
         "the same drag, no load " + bench::Duration(idle.Longest), during.Longest / idle.Longest,
         "gap <= 50 ms", loaded && during.Longest <= 0.050});
    return 0;
}
