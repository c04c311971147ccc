#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "tests/support/Rgb.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StepFailingBinding.h"
#include "tests/ui/ObservedBinding.h"
#include "ui/form/Unit1.h"

// A main window over the real OpenGL view with scripted dialogs, started on a
// background picture of its own in a scratch directory. The directory is the
// test's own: removed when the test passes, kept (and its path printed) when
// it fails.
class FormFixture {
public:
    // The program's own binding, counted; with `failing`, that set-up step
    // fails. Without, the binding is observed (`observed`), and with
    // `keepFrames` it reads every frame back from the first one on.
    explicit FormFixture(std::optional<BindingStep> failing = {}, bool show = true,
                         bool keepFrames = false);
    ~FormFixture();

    // Writes a picture of `size` whose left half is `left` and right half
    // `right`, in Qt's `format` (a bitmap unless told); returns its path.
    QString WritePicture(const QString& name, QColor left, QColor right, QSize size = {64, 64},
                         const char* format = "BMP");

    // Writes "notes\n" to notes.txt in the test's directory and returns its
    // path: a path under it is one that no user can write, not even root.
    // Empty, with a warning, when the file could not be written.
    QString WriteBlockingFile();

    // Waits until the picture loads started so far have ended (the slots
    // hold their pictures, or the "Error" box has been shown); false when
    // they are still running after `timeoutMs`.
    bool WaitForPictureLoads(int timeoutMs = 30000);

    // Waits until the window system has nothing more to tell the window: the
    // view is exposed at the size of its panel (unless it is hidden for want
    // of a context), and a round trip to the window system brings no event
    // that draws (no expose, no resize) twice in a row. False when that does
    // not happen within `timeoutMs`. A shown window is settled once before
    // the test starts.
    bool Settle(int timeoutMs = 10000);

    // The frames `action` draws: the window settled first, so that a late
    // expose is not counted as the action's, and settled again after it, so
    // that a frame the action leaves for later is. -1 (with a warning) when
    // the window does not settle.
    int SwapsDuring(const std::function<void()>& action);

    // Arms the rotate tool and drags the left button over the view from
    // `from` to `to`, logical pixels of the view.
    void TurnByDrag(QPoint from, QPoint to);

    // Turns the mouse wheel over the middle of the view by `delta`, eighths
    // of a degree (120 a notch, positive away from the user), as the window
    // system delivers it.
    void WheelOverView(int delta);

    // What the view shows now, top row first.
    QImage GrabView();
    QColor ViewPixel(double fx, double fy);
    // Saves the view's picture in the test's directory, which a failing test
    // keeps, and prints where.
    void SaveView(const QString& name);

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QString backgroundPath;
    CountingBinding* binding = nullptr;
    ObservedBinding* observed = nullptr;
    // Whether the view's window was exposed within the fixture's deadline.
    bool viewExposed = false;
    // Frames shown so far.
    int Swaps() const { return binding->Calls(BindingStep::SwapBuffers); }
    std::unique_ptr<TForm1> form;
};

// Near() for the colours Qt reads from the screen.
inline bool Near(QColor a, QColor b, int tolerance = 8)
{
    return Near(Rgb{a.red(), a.green(), a.blue()}, Rgb{b.red(), b.green(), b.blue()}, tolerance);
}

// The text of the first box shown, or nothing: for a failure's message.
inline QString FirstMessage(const ScriptedDialogs& dialogs)
{
    return dialogs.messages.empty() ? QString() : dialogs.messages[0].text;
}
