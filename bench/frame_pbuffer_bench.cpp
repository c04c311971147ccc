// The frames of frame_bench drawn into EGL pbuffers instead of windows. A
// pbuffer's swap shows nothing, so the floor here is the clear alone and
// the ratios say what the drawing costs against clearing, with no
// presentation on either side. Reported beside the window figures; the
// frame targets are judged on the window, where the program draws.

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchTable.h"
#include "bench/FrameViews.h"
#include "bench/MedianRunner.h"
#include "render/GL.h"
#include "render/EglBinding.h"

namespace {

// An EGL pbuffer with the view's set-up. Two can be open at once: both
// share the process's surfaceless display, and each benchmark makes its own
// view's context current first.
struct PbufferView {
    PbufferView(int width, int height) : Binding(width, height), View(Binding) {}

    bool Open() { return View.Setup() && View.Prepare(Binding.Width(), Binding.Height()); }

    EglBinding Binding;
    bench::FrameView View;
};

}  // namespace

int main(int argc, char** argv)
{
    auto small = std::make_unique<PbufferView>(600, 450);
    auto large = std::make_unique<PbufferView>(1920, 1080);
    if (!small->Open() || !large->Open()) {
        std::fprintf(stderr, "could not set the views up over EGL\n");
        return 1;
    }

    bench::RegisterFrameSet(small->View, large->View);
    const auto medians = bench::RunMedians(argc, argv, 25);
    for (const bench::FrameRatio& ratio : bench::FrameRatios) {
        const double frame = bench::MedianOf(medians, ratio.Frame);
        const double floor = bench::MedianOf(medians, ratio.Floor);
        bench::Row row{std::string("  the same, pbuffer: ") + ratio.What, bench::Duration(frame),
                       "clear " + bench::Duration(floor), frame / floor, "report: no presentation"};
        row.ReportOnly = true;
        bench::PrintRow(row);
    }

    // The first eglTerminate ends both views; the second view's release
    // steps then fail quietly into its recorded messages.
    large->View.Binding.MakeCurrent();
    ReleaseRenderContext(large->View.Context, large->View.Messages);
    ReleaseRenderContext(small->View.Context, small->View.Messages);
    return 0;
}
