#include "ui/form/Unit1.h"

#include <QCheckBox>
#include <QFrame>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include "render/SceneState.h"
#include "ui/view/ViewSurface.h"

// The form's OpenGL view: its size in device pixels, its context made
// current, its frames, and the nudges Wayland needs to expose it.

QSize TForm1::ViewPixelSize() const
{
    const qreal ratio = PerspectiveContainer->devicePixelRatioF();
    const QSize logical = Perspective->contentsRect().size();
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

void TForm1::ReshapeToView()
{
    reshapedPixels_ = ViewPixelSize();
    // A new size shows the model square-on again.
    Orientation = {};
    ReshapeView(reshapedPixels_.width(), reshapedPixels_.height());
}

void TForm1::ExposeEmbeddedView()
{
    if (PerspectiveContainer->isHidden() || PerspectiveSurface->isExposed())
        return;
    if (windowHandle() != nullptr && windowHandle()->isExposed()) {
        // Any change will do; the container puts the window back in its place.
        const QRect place = PerspectiveSurface->geometry();
        PerspectiveSurface->setGeometry(place.adjusted(0, 0, 0, 1));
        PerspectiveSurface->setGeometry(place);
    }
    // A nudge made while the compositor is late with the window's frame
    // exposes nothing, and the window's own expose can come before the
    // nudge could count: a few more follow until the view is exposed.
    if (nudgesLeft_ > 0) {
        --nudgesLeft_;
        QTimer::singleShot(100, this, &TForm1::ExposeEmbeddedView);
    }
}

FrameInputs TForm1::ViewFrameInputs() const
{
    return {Settings, Slots, nullptr, Orientation};
}

void TForm1::RenderFrame()
{
    // Every change of the look is drawn at once: here it becomes a step.
    RecordLookChange();
    // A frame drawn while the view is not on screen would never be seen; the
    // view draws the current state when it is exposed.
    if (!PerspectiveSurface->isExposed() || !MakeViewCurrent())
        return;
    // A new screen scale changes the view's device pixels but not its size
    // in the window, so no resize tells of it (a window moved to another
    // monitor).
    if (ViewPixelSize() != reshapedPixels_)
        ReshapeToView();
    ::RenderFrame(ViewFrameInputs(), View);
}

bool TForm1::MakeViewCurrent()
{
    if (!View.Ready())
        return false;
    if (View.ViewWindow->MakeCurrent()) {
        activationFailureShown_ = false;
        return true;
    }
    // Once, not for every frame of a drag.
    if (!activationFailureShown_) {
        activationFailureShown_ = true;
        dialogs_.ShowMessageBox(nullptr, QStringLiteral("ERROR"),
                                QStringLiteral("Can't Activate The GL Rendering Context."),
                                MessageIcon::Warning);
    }
    return false;
}
