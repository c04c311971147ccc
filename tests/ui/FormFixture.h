#pragma once

#include <memory>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "tests/ui/FaultyBinding.h"
#include "tests/ui/ScriptedDialogs.h"
#include "ui/Unit1.h"

// A main window over the real OpenGL view with scripted dialogs, started on a
// background picture of its own in a scratch directory.
class FormFixture {
public:
    explicit FormFixture(FaultyBinding::Step failing = FaultyBinding::None, bool show = true);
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
    FaultyBinding* binding = nullptr;
    std::unique_ptr<TForm1> form;
};

// True when each component of `a` is within `tolerance` of `b`.
bool Near(QColor a, QColor b, int tolerance = 8);
