#include "ui/view/PreviewView.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "render/LightDrag.h"
#include "render/SceneState.h"
#include "render/ViewingDistance.h"
#include "ui/view/FramePicture.h"
#include "ui/view/ViewPictureUploads.h"
#include "ui/view/ViewSurface.h"

PreviewView::PreviewView(QFrame& panel, QWidget& container, ViewSurface& surface,
                         MessageSink& messages, QObject* parent)
    : QObject(parent), panel_(panel), container_(container), surface_(surface), messages_(messages)
{
    nudge_.setSingleShot(true);
    connect(&nudge_, &QTimer::timeout, this, &PreviewView::ExposeEmbeddedView);
}

PreviewView::~PreviewView()
{
    Release();
}

bool PreviewView::Bind(std::unique_ptr<GLBinding> binding)
{
    binding_ = std::move(binding);
    if (!SetupRenderContext(context_, *binding_, messages_))
        return false;
    EnableLightingAndTexturing();
    // The first frame is drawn before the window is first shown and laid out
    // by the window system, so the projection is set here already.
    Reshape();
    return true;
}

void PreviewView::Release()
{
    // Releasing again finds nothing held and does nothing.
    ReleaseRenderContext(context_, messages_);
}

std::unique_ptr<SharedGLContext> PreviewView::SharedContext() const
{
    return binding_ ? binding_->CreateSharedContext() : nullptr;
}

bool PreviewView::MakeCurrent()
{
    if (!context_.Ready())
        return false;
    if (context_.ViewWindow->MakeCurrent()) {
        activationFailureShown_ = false;
        return true;
    }
    // Once, not for every frame of a drag.
    if (!activationFailureShown_) {
        activationFailureShown_ = true;
        messages_.ShowMessage("ERROR", "Can't Activate The GL Rendering Context.",
                              MessageIcon::Warning);
    }
    return false;
}

QSize PreviewView::PixelSize() const
{
    const qreal ratio = container_.devicePixelRatioF();
    const QSize logical = panel_.contentsRect().size();
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

void PreviewView::Reshape()
{
    reshapedPixels_ = PixelSize();
    // A new size shows the model square-on again.
    ResetView();
    ReshapeView(reshapedPixels_.width(), reshapedPixels_.height());
}

void PreviewView::Resized()
{
    if (MakeCurrent())
        Reshape();
}

FrameInputs PreviewView::Inputs(const Look& look)
{
    FrameInputs inputs{look, slots_, nullptr, orientation_, meshes_.For(look.Model)};
    inputs.ViewingDistance = viewingDistance_;
    return inputs;
}

void PreviewView::Draw(const Look& look)
{
    if (!surface_.isExposed() || !MakeCurrent())
        return;
    // A new screen scale changes the view's device pixels but not its size
    // in the window, so no resize tells of it (a window moved to another
    // monitor).
    if (PixelSize() != reshapedPixels_)
        Reshape();
    const FrameGate::Drawing drawing(frames_);
    RenderFrame(Inputs(look), context_);
}

QImage PreviewView::Picture(const Look& look)
{
    const QSize size = PixelSize();
    RenderContext target = context_;
    target.ContextHeld = MakeCurrent();
    if (target.ContextHeld && size != reshapedPixels_)
        Reshape();
    const FrameGate::Drawing drawing(frames_);
    return DrawPicture(Inputs(look), target, size);
}

void PreviewView::Turn(int dx, int dy)
{
    orientation_ = TurnedByDrag(orientation_, dx, dy);
}

bool PreviewView::MoveCameraByWheel(int wheelDelta)
{
    const float moved = ViewingDistanceAfterWheel(viewingDistance_, wheelDelta);
    if (moved == viewingDistance_)
        return false;
    viewingDistance_ = moved;
    return true;
}

void PreviewView::ResetView()
{
    orientation_ = {};
    viewingDistance_ = CameraDistance;
}

SpotLight PreviewView::LightMovedByDrag(const SpotLight& light, int dx, int dy) const
{
    return ::LightMovedByDrag(light, orientation_, dx, dy);
}

std::string PreviewView::LoadSlot(const std::string& path, int slot, LoadControl& control)
{
    return LoadTextureSlot(slots_, path, slot, context_, control);
}

std::string PreviewView::LoadSlot(const std::string& path, int slot)
{
    return LoadTextureSlot(slots_, path, slot, context_);
}

std::unique_ptr<PictureUploads> PreviewView::Uploads()
{
    return std::make_unique<ViewPictureUploads>(
        slots_, [this] { return SharedContext(); }, [this] { return MakeCurrent(); }, &frames_);
}

std::unique_ptr<PictureUploads> PreviewView::StagedUploads()
{
    return std::make_unique<ViewPictureUploads>([this] { return SharedContext(); },
                                                [this] { return MakeCurrent(); }, &frames_);
}

int32_t PreviewView::LargestSide() const
{
    return context_.Ready() ? LargestTextureSide() : 1;
}

void PreviewView::TopLevelShown(QWindow* topLevel)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        topLevel == nullptr)
        return;
    topLevel_ = topLevel;
    topLevelExposed_ = false;
    topLevel->installEventFilter(this);
    // Up to ten seconds of nudges: a busy compositor may take that long to
    // show the window's first frames. One timer makes them, so however
    // many are asked for they come at most ten a second.
    nudgesLeft_ = 100;
    nudge_.start(100);
}

bool PreviewView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == topLevel_ && event->type() == QEvent::Expose) {
        // Only when the window comes on screen: Qt's Wayland plugin also
        // hides it, and shows it again, whenever the compositor is late with
        // a frame, and a nudge for every expose then feeds a busy compositor
        // more frames than it takes. Posted, so that the top-level counts as
        // exposed when the view's geometry changes.
        const bool exposed = topLevel_->isExposed();
        if (exposed && !topLevelExposed_) {
            // Coming back on screen keeps what is left of the nudges after
            // showing, and gives at least two seconds more.
            nudgesLeft_ = std::max(nudgesLeft_, 20);
            nudge_.start(0);
        }
        topLevelExposed_ = exposed;
    }
    return QObject::eventFilter(watched, event);
}

void PreviewView::ExposeEmbeddedView()
{
    if (container_.isHidden() || surface_.isExposed())
        return;
    if (topLevel_ != nullptr && topLevel_->isExposed()) {
        // Any change will do; the container puts the window back in its place.
        const QRect place = surface_.geometry();
        surface_.setGeometry(place.adjusted(0, 0, 0, 1));
        surface_.setGeometry(place);
    }
    // A nudge made while the compositor is late with the window's frame
    // exposes nothing, and the window's own expose can come before the
    // nudge could count: a few more follow until the view is exposed.
    if (nudgesLeft_ > 0) {
        --nudgesLeft_;
        nudge_.start(100);
    }
}
