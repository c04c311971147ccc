#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "tests/support/Rgb.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StepFailingBinding.h"
#include "ui/Unit1.h"

// A main window over the real OpenGL view with scripted dialogs, started on a
// background picture of its own in a scratch directory.
class FormFixture {
public:
    // The program's own binding, counted; with `failing`, that set-up step
    // fails.
    explicit FormFixture(std::optional<BindingStep> failing = {}, bool show = true);
    ~FormFixture();

    // Writes a bitmap of `size` whose left half is `left` and right half
    // `right`; returns its path.
    QString WritePicture(const QString& name, QColor left, QColor right, QSize size = {64, 64});

    // Waits until the picture loads started so far have ended (the slots
    // hold their pictures, or the "Error" box has been shown); false when
    // they are still running after `timeoutMs`.
    bool WaitForPictureLoads(int timeoutMs = 30000);

    // What the view shows now, top row first.
    QImage GrabView();
    QColor ViewPixel(double fx, double fy);
    // Saves the view's picture next to the test for a look after a failure.
    void SaveView(const QString& name);

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QString backgroundPath;
    CountingBinding* binding = nullptr;
    // Frames shown so far.
    int Swaps() const { return binding->Calls(BindingStep::SwapBuffers); }
    std::unique_ptr<TForm1> form;
};

// Near() for the colours Qt reads from the screen.
inline bool Near(QColor a, QColor b, int tolerance = 8)
{
    return Near(Rgb{a.red(), a.green(), a.blue()}, Rgb{b.red(), b.green(), b.blue()}, tolerance);
}
