// A drag of 1000 mouse moves over the real main window's view with the
// rotate tool armed: Qt Test presses the button on the view, moves 1000
// times one pixel at a time round a square and releases. Measured against
// 1000 times the time of one frame of the same window (TForm1::RenderFrame
// and glFinish), measured in the same process between the drags.
//
// Every move must turn the model: a first, untimed drag checks after each
// move that the model-view matrix changed and a frame was swapped, and every
// timed drag checks that the matrix ends where 1000 half-degree turns about
// the screen's axes put it and that 1000 frames were swapped.

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/BenchTable.h"
#include "bench/ShownForm.h"
#include "render/GL.h"
#include "tests/support/CountingBinding.h"
#include "tests/support/Median.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/form/Unit1.h"
#include "ui/view/QtGLBinding.h"
#include "ui/view/ViewSurface.h"

namespace {

constexpr int Moves = 1000;
constexpr int Side = Moves / 4;  // pixels along each side of the square
constexpr int TimedDrags = 3;
constexpr int FramesPerRound = 100;
constexpr double Tolerance = 1e-3;  // a missed half-degree turn moves entries by ~9e-3

using Clock = std::chrono::steady_clock;
using Matrix = std::array<double, 16>;  // column-major, as OpenGL has it

Matrix ModelView()
{
    Matrix m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The step of move i round the square: right, down, left, up.
QPoint Step(int i)
{
    switch (i / Side) {
    case 0:
        return {1, 0};
    case 1:
        return {0, 1};
    case 2:
        return {-1, 0};
    default:
        return {0, -1};
    }
}

// A 3 x 3 rotation, row-major.
using Rotation = std::array<std::array<double, 3>, 3>;

Rotation Multiply(const Rotation& a, const Rotation& b)
{
    Rotation c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

Rotation AboutScreenY(double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

Rotation AboutScreenX(double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

// Where the drag should leave the model-view matrix: each move (dx, dy)
// turns the model by dx / 2 degrees about the screen's vertical axis and
// dy / 2 degrees about its horizontal axis, in eye space, so the turns
// multiply the matrix's rotation from the left; the translation stays.
Matrix ExpectedAfterDrag(const Matrix& before)
{
    Rotation r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = before[4 * j + i];
    for (int i = 0; i < Moves; ++i) {
        const QPoint d = Step(i);
        r = Multiply(Multiply(AboutScreenY(0.5 * d.x()), AboutScreenX(0.5 * d.y())), r);
    }
    Matrix m = before;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[4 * j + i] = r[i][j];
    return m;
}

double Distance(const Matrix& a, const Matrix& b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

struct Drag {
    double seconds = 0;
    bool turnedEveryMove = true;
    double offBy = 0;  // largest difference from the expected matrix
    int swaps = 0;
};

// One drag; with `checkEachMove` the matrix and the frame count are looked
// at after every move (too slow to be timed).
Drag RunDrag(TForm1& form, CountingBinding& binding, bool checkEachMove)
{
    ViewSurface* view = form.PerspectiveSurface;
    QPoint at(view->width() / 2 - Side / 2, view->height() / 2 - Side / 2);
    const Matrix before = ModelView();
    const int swapsBefore = binding.Calls(BindingStep::SwapBuffers);
    Drag drag;

    const Clock::time_point start = Clock::now();
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    Matrix last = before;
    for (int i = 0; i < Moves; ++i) {
        at += Step(i);
        const int swaps = binding.Calls(BindingStep::SwapBuffers);
        QTest::mouseMove(view, at);
        if (checkEachMove) {
            const Matrix now = ModelView();
            if (Distance(now, last) < 1e-6 || binding.Calls(BindingStep::SwapBuffers) != swaps + 1)
                drag.turnedEveryMove = false;
            last = now;
        }
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    glFinish();
    drag.seconds = Seconds(Clock::now() - start);

    drag.swaps = binding.Calls(BindingStep::SwapBuffers) - swapsBefore;
    drag.offBy = Distance(ModelView(), ExpectedAfterDrag(before));
    drag.turnedEveryMove = drag.turnedEveryMove && drag.swaps == Moves && drag.offBy < Tolerance;
    return drag;
}

// The median time of one frame drawn to completion.
double FrameTime(TForm1& form)
{
    std::vector<double> times;
    for (int i = 0; i < FramesPerRound; ++i) {
        const Clock::time_point start = Clock::now();
        form.RenderFrame();
        glFinish();
        times.push_back(Seconds(Clock::now() - start));
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ScriptedDialogs dialogs;
    CountingBinding* binding = nullptr;
    TForm1 form(dialogs, bench::WrappedProgramBinding(binding),
                std::string(VELLORIA_SOURCE_DIR) + "/data/bg.dat");
    if (binding == nullptr || !bench::ShowStartedForm(form) || !bench::ArmRotateTool(form))
        return 1;

    const Drag check = RunDrag(form, *binding, true);
    std::fprintf(stderr, "checked drag: every move turned the model: %s, %d frames, off by %.2g\n",
                 check.turnedEveryMove ? "yes" : "no", check.swaps, check.offBy);
    bool everyMove = check.turnedEveryMove;

    std::vector<double> frames, drags;
    for (int round = 0; round < TimedDrags; ++round) {
        frames.push_back(FrameTime(form));
        const Drag drag = RunDrag(form, *binding, false);
        drags.push_back(drag.seconds);
        everyMove = everyMove && drag.turnedEveryMove;
        std::fprintf(stderr, "drag %d: %.3f s, %d frames, off by %.2g; frame %.3f ms\n", round,
                     drag.seconds, drag.swaps, drag.offBy, frames.back() * 1e3);
    }
    const double frame = Median(frames);
    const double drag = Median(drags);
    const QSize size = form.ViewPixelSize();
    bench::PrintRow(
        {"drag of 1000 moves, rotate tool, TForm1 " + std::to_string(size.width()) + "x" +
             std::to_string(size.height()) + " view",
         bench::Duration(drag) + ", " + bench::Fixed(Moves / drag, 0) + " moves/s",
         "1000 x frame " + bench::Duration(frame) + " = " + bench::Duration(Moves * frame),
         drag / (Moves * frame), "every move turns the model", everyMove});
    return 0;
}
