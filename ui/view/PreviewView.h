#pragma once

#include <memory>
#include <string>

#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>

#include "messages/MessageSink.h"
#include "model/Look.h"
#include "model/SceneConstants.h"
#include "model/SceneLight.h"
#include "render/FrameGate.h"
#include "render/FrameRenderer.h"
#include "render/GLBinding.h"
#include "render/ModelMeshes.h"
#include "render/ModelRotation.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "ui/loading/LoadingView.h"

class QFrame;
class QWidget;
class QWindow;
class ViewSurface;

// The preview on the view panel: the window-system binding of its surface,
// the rendering context and its scene state, the projection for the view's
// size in device pixels, the two textures and the model's orientation. A
// frame is drawn from a look and these; nothing else of the window reaches
// OpenGL, the picture loads' uploads included (LoadingView). Every call is
// made on the GUI thread.
class PreviewView : public QObject, public LoadingView {
    Q_OBJECT
public:
    // `panel` is the view panel, `container` the widget that embeds
    // `surface` in it. Failures of the context are shown through `messages`.
    PreviewView(QFrame& panel, QWidget& container, ViewSurface& surface, MessageSink& messages,
                QObject* parent = nullptr);
    // Releases the context, as Release does.
    ~PreviewView() override;

    PreviewView(const PreviewView&) = delete;
    PreviewView& operator=(const PreviewView&) = delete;

    // Binds OpenGL to the surface through `binding`, applies the scene state,
    // lighting and texturing, and sets the projection for the view's size.
    // False when a step failed: its "ERROR" box has been shown and the view
    // stays without a context, every later call drawing nothing.
    bool Bind(std::unique_ptr<GLBinding> binding);
    // Releases the context and the surface ("SHUTDOWN ERROR" boxes for the
    // steps that fail); safe to call again.
    void Release();

    bool Ready() const override { return context_.Ready(); }
    const RenderContext& Context() const { return context_; }
    // A context sharing the view's textures for another thread, or null.
    std::unique_ptr<SharedGLContext> SharedContext() const;

    // Makes the view's context current on its surface; every GL use after
    // set-up starts here, because the window system may give the surface its
    // drawable only later (Wayland does once the view is on screen) or
    // replace it. False without a ready context, and when the binding fails:
    // the first failure after a success is shown in an "ERROR" box.
    bool MakeCurrent();

    // The size of the OpenGL surface inside the view panel, in device pixels.
    QSize PixelSize() const;
    // The view's size has changed: viewport and projection for the new size,
    // and the model square-on again, as ResetView shows it.
    void Resized();

    // Draws the frame of `look` with the textures and the orientation, when
    // the surface is on screen; a frame drawn while it is not would never be
    // seen (it is drawn again when exposed).
    void Draw(const Look& look);
    // Draws the frame of `look` as Draw does and reads it back at the view's
    // device-pixel size, whether the surface is on screen or not (see
    // DrawPicture). Null without a context; throws std::bad_alloc when the
    // pixels do not fit.
    QImage Picture(const Look& look);

    // Turns the model as a drag of (dx, dy) view pixels does.
    void Turn(int dx, int dy);
    // `light` moved around the model as a drag of (dx, dy) view pixels
    // does, seen through the model's present orientation.
    SpotLight LightMovedByDrag(const SpotLight& light, int dx, int dy) const;
    const ModelOrientation& Orientation() const { return orientation_; }

    // Moves the camera nearer or further as the mouse wheel turned by
    // `wheelDelta` does (ViewingDistanceAfterWheel); false when it stays
    // where it was, at its limit.
    bool MoveCameraByWheel(int wheelDelta);
    float ViewingDistance() const { return viewingDistance_; }
    // The model square-on, unturned, with the camera at its first distance:
    // the view as it starts and as every new size shows it.
    void ResetView();
    // The meshes looks are drawn on: a look's model is drawn with its mesh
    // from here (none: the slab or the sphere).
    ModelMeshes& Meshes() { return meshes_; }

    // The preview's two textures by slot.
    TextureSlots& Slots() { return slots_; }
    const TextureSlots& Slots() const { return slots_; }
    // Marks every frame the view draws, for a thread whose uploads wait
    // them out.
    FrameGate& Frames() { return frames_; }
    // Reads the picture file at `path` into Slots()[slot] at once (the
    // loader's message, or empty), with the view's context current; without
    // a context the file is still read and checked. The read has the time
    // budget of LoadTextureSlot, on `control`'s clock.
    std::string LoadSlot(const std::string& path, int slot, LoadControl& control) override;
    std::string LoadSlot(const std::string& path, int slot);
    // The largest texture side the view's context takes, with it current;
    // 1 without a context.
    int32_t LargestSide() const override;
    // A picture loader's uploads into Slots(), or into slots of their own,
    // with the view's shared contexts, its context and its frames. Each
    // refers to the view: it goes before the view's context does.
    std::unique_ptr<PictureUploads> Uploads() override;
    std::unique_ptr<PictureUploads> StagedUploads() override;

    // The top-level window holding the view has been shown. Qt 6.4's Wayland
    // plugin does not expose an embedded window on its top-level's first
    // configure; a change of the surface's geometry does, so the view nudges
    // it until it is exposed, then again whenever the top-level comes back
    // on screen.
    void TopLevelShown(QWindow* topLevel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reshape();
    void ExposeEmbeddedView();
    FrameInputs Inputs(const Look& look);

    QFrame& panel_;
    QWidget& container_;
    ViewSurface& surface_;
    MessageSink& messages_;
    std::unique_ptr<GLBinding> binding_;
    RenderContext context_;
    TextureSlots slots_ = {0, 0};
    ModelMeshes meshes_;
    FrameGate frames_;
    // The model as the mouse has turned it, and the camera's distance as the
    // wheel has moved it, since the last reshape or reset.
    ModelOrientation orientation_;
    float viewingDistance_ = CameraDistance;
    // The view's size in device pixels that the projection was last set for.
    QSize reshapedPixels_;
    bool activationFailureShown_ = false;
    QWindow* topLevel_ = nullptr;
    // Whether the top-level window was exposed at its last expose event.
    bool topLevelExposed_ = false;
    // Further nudges of the view before it gives up until the next expose.
    int nudgesLeft_ = 0;
    // The next nudge.
    QTimer nudge_;
};
