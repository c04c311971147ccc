// How long the window stops answering while it loads a 16384 x 16384 24-bit
// picture as the material: the real main window under Xvfb, the picture
// dialog answered with the file, Button1Click loading it off the GUI
// thread, against the same file loaded synchronously on the GUI thread
// (LoadTextureSlot into the window's slots, as the window did before).
// A 10 ms timer runs on the GUI thread throughout; its largest gap between
// two ticks is the longest time the window did not answer. The peak
// resident memory of our load (VmHWM, reset just before it) is shown
// against the decoded picture plus its texture.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/LoadingForm.h"
#include "render/GL.h"
#include "render/TextureSlots.h"
#include "tests/support/ProcessMemory.h"
#include "ui/form/Unit1.h"
#include "ui/view/PreviewView.h"

namespace {

constexpr int Side = 16384;

// The largest gap between the ticks of a 10 ms timer on the GUI thread
// while `load` runs and until `done` holds; the load's own time beside it.
struct Gaps {
    double Largest = 0.0;
    double Total = 0.0;
};

template <typename Load, typename Done> Gaps MeasureGaps(Load load, Done done)
{
    Gaps gaps;
    QElapsedTimer clock;
    QElapsedTimer since;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps.Largest = std::max(gaps.Largest, static_cast<double>(since.nsecsElapsed()) / 1e9);
        since.start();
    });
    bool started = false;
    ticker.start();
    since.start();
    clock.start();
    QTimer::singleShot(0, [&] {
        load();
        started = true;
    });
    // A plain event loop, as the program's own: it sleeps until the next
    // event, so only the load keeps the ticks apart.
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (started && done())
            loop.quit();
    });
    watch.start();
    loop.exec();
    gaps.Total = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // The tick after the load ends closes the last gap.
    QTimer::singleShot(25, &loop, &QEventLoop::quit);
    loop.exec();
    ticker.stop();
    return gaps;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    bench::LoadingForm setup("velloria-gap", Side);
    if (!setup.Ready())
        return 1;
    TForm1& form = setup.Form();
    const std::string& path = setup.PicturePath();

    glFinish();
    const double before = ProcessStatusBytes("VmRSS");
    const bool peakReset = ResetPeakResident();
    const Gaps ours =
        MeasureGaps([&] { form.Button1Click(); }, [&] { return !form.PictureLoading(); });
    glFinish();
    const double peak = ProcessStatusBytes("VmHWM");
    const double after = ProcessStatusBytes("VmRSS");
    const bool loaded = setup.Loaded();
    if (!peakReset)
        std::fprintf(stderr, "VmHWM could not be reset: the peak is the process's\n");

    std::string error;
    bool synchronousDone = false;
    const Gaps synchronous = MeasureGaps(
        [&] {
            error = form.Preview().LoadSlot(path, MaterialSlot);
            glFinish();
            synchronousDone = true;
        },
        [&] { return synchronousDone; });
    if (!error.empty())
        std::fprintf(stderr, "the synchronous load failed: %s\n", error.c_str());

    std::fprintf(stderr,
                 "ours: largest gap %.1f ms, load %.2f s; synchronous: largest gap %.1f ms, "
                 "load %.2f s\n",
                 ours.Largest * 1e3, ours.Total, synchronous.Largest * 1e3, synchronous.Total);
    bench::PrintRow({"longest GUI-thread gap, 16384x16384 picture loaded by Button1Click",
                     bench::Duration(ours.Largest) + " (load " + bench::Duration(ours.Total) + ")",
                     "synchronous load " + bench::Duration(synchronous.Largest),
                     ours.Largest / synchronous.Largest, "gap <= 50 ms",
                     loaded && error.empty() && ours.Largest <= 0.050});

    // The texture is what the load leaves behind.
    const double decoded = static_cast<double>(bench::DecodedBytes(Side, Side));
    const double texture = after - before;
    const double allowed = 1.25 * (decoded + texture);
    std::fprintf(stderr, "before %.1f MiB, peak %.1f MiB, after %.1f MiB, decoded %.1f MiB\n",
                 before / 1048576, peak / 1048576, after / 1048576, decoded / 1048576);
    bench::PrintRow(
        {"peak RSS of the load, 16384x16384 picture by Button1Click",
         bench::Mebibytes(peak - before),
         "decoded " + bench::Mebibytes(decoded) + " + texture " + bench::Mebibytes(texture),
         (peak - before) / (decoded + texture), "<= 1.25",
         loaded && peakReset && peak - before <= allowed});

    return 0;
}
