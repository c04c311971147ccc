// Frames to completion on the program's own surface: RenderFrame followed
// by glFinish, against a frame that only clears the colour and depth
// buffers, swaps and finishes (the floor) on the same context. Each view is
// the window the program draws on (ViewSurface with QtGLBinding), shown on
// its own at 600x450 and at 1920x1080, side by side so that neither covers
// the other; every swap copies the frame to the screen, as in the program.
// Every frame timed must have been shown, or the benchmark reports an error.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchTable.h"
#include "bench/FrameViews.h"
#include "bench/MedianRunner.h"
#include "render/GL.h"
#include "tests/support/CountingBinding.h"
#include "ui/view/QtGLBinding.h"
#include "ui/view/ViewSurface.h"

namespace {

constexpr int Gap = 10;  // pixels between the two views on screen

struct WindowView {
    WindowView(QRect place) : Binding(std::make_unique<QtGLBinding>(Surface)), View(Binding)
    {
        Surface.setGeometry(place);
        // No events are handled while frames are timed, so a view exposed
        // when they are counted was exposed for every swap between.
        View.ShownFrames = [this] {
            return Surface.isExposed() ? Binding.Calls(BindingStep::SwapBuffers) : -1L;
        };
    }

    bool Open()
    {
        if (!View.Setup())
            return false;
        Surface.show();
        if (!QTest::qWaitForWindowExposed(&Surface)) {
            std::fprintf(stderr, "the %dx%d view was not shown\n", Surface.width(),
                         Surface.height());
            return false;
        }
        return View.Prepare(Surface.width(), Surface.height());
    }

    ViewSurface Surface;
    CountingBinding Binding;
    bench::FrameView View;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QRect largePlace(0, 0, 1920, 1080);
    const QRect smallPlace(largePlace.right() + 1 + Gap, 0, 600, 450);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (!screen.contains(largePlace.united(smallPlace))) {
        std::fprintf(stderr,
                     "the screen (%dx%d) cannot show a 1920x1080 and a 600x450 view side by "
                     "side; scripts/bench runs this on a virtual screen of its own\n",
                     screen.width(), screen.height());
        return 1;
    }
    auto large = std::make_unique<WindowView>(largePlace);
    auto small = std::make_unique<WindowView>(smallPlace);
    if (!large->Open() || !small->Open())
        return 1;
    QTest::qWait(200);  // let the window system settle before timing
    bench::PrintInfo("GL_VERSION", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    bench::PrintInfo("GL_RENDERER", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    bench::RegisterFrameSet(small->View, large->View);
    const auto medians = bench::RunMedians(argc, argv, 25);
    for (const bench::FrameRatio& ratio : bench::FrameRatios) {
        const double frame = bench::MedianOf(medians, ratio.Frame);
        const double floor = bench::MedianOf(medians, ratio.Floor);
        bench::PrintRow({std::string("RenderFrame ") + ratio.What, bench::Duration(frame),
                         "clear+swap " + bench::Duration(floor), frame / floor,
                         "<= " + bench::Fixed(ratio.Limit, 1), frame / floor <= ratio.Limit});
    }

    for (WindowView* view : {large.get(), small.get()}) {
        view->View.Binding.MakeCurrent();
        ReleaseRenderContext(view->View.Context, view->View.Messages);
    }
    return 0;
}
