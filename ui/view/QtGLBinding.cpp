#include "ui/view/QtGLBinding.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>

#include "render/RenderContext.h"

namespace {

// The surface is made here, on the GUI thread as Qt wants; the context is
// made on the thread that first makes it current, which then owns it.
class QtSharedContext : public SharedGLContext {
public:
    explicit QtSharedContext(QOpenGLContext& view) : view_(view)
    {
        surface_.setFormat(view.format());
        surface_.create();
    }

    bool MakeCurrent() override
    {
        if (!context_) {
            context_ = std::make_unique<QOpenGLContext>();
            context_->setFormat(view_.format());
            context_->setShareContext(&view_);
            if (!context_->create() || context_->shareContext() == nullptr) {
                context_.reset();
                return false;
            }
        }
        return surface_.isValid() && context_->makeCurrent(&surface_);
    }

    void ReleaseCurrent() override
    {
        if (context_)
            context_->doneCurrent();
        context_.reset();
    }

private:
    QOpenGLContext& view_;
    QOffscreenSurface surface_;
    std::unique_ptr<QOpenGLContext> context_;
};

}  // namespace

QSurfaceFormat ViewPixelFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    // No destination alpha: no blend reads it, and a compositing desktop
    // would show the view see-through where a frame leaves alpha below 1.
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(16);
    format.setStencilBufferSize(0);
    return format;
}

QtGLBinding::QtGLBinding(QWindow& surface) : surface_(surface) {}

QtGLBinding::~QtGLBinding() = default;

bool QtGLBinding::AcquireSurface()
{
    // The platform picks the surface's pixel format when it creates the
    // native window, so the format is requested before creation.
    surface_.setFormat(ViewPixelFormat());
    surface_.create();
    return surface_.handle() != nullptr;
}

bool QtGLBinding::ChooseFormat()
{
    return surface_.supportsOpenGL();
}

bool QtGLBinding::ApplyFormat()
{
    // Already applied when the native window was created.
    return true;
}

bool QtGLBinding::CreateContext()
{
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(ViewPixelFormat());
    if (!context_->create()) {
        context_.reset();
        return false;
    }
    return true;
}

bool QtGLBinding::MakeCurrent()
{
    if (!context_ || !context_->makeCurrent(&surface_))
        return false;
    // On Wayland the window has no EGL surface until it has a size on screen,
    // so the first bind (in the window's constructor) is made without one,
    // and some drivers then leave the draw buffer at GL_NONE. The first bind
    // on the window on screen draws and reads the back buffer again.
    if (!boundOnScreen_ && surface_.isExposed()) {
        UseBackBuffer();
        boundOnScreen_ = true;
    }
    return true;
}

bool QtGLBinding::ReleaseCurrent()
{
    if (context_)
        context_->doneCurrent();
    return true;
}

bool QtGLBinding::DeleteContext()
{
    context_.reset();
    boundOnScreen_ = false;
    return true;
}

bool QtGLBinding::ReleaseSurface()
{
    // The native window belongs to the view panel and goes with it.
    return true;
}

std::unique_ptr<SharedGLContext> QtGLBinding::CreateSharedContext()
{
    if (!context_ || !QOpenGLContext::supportsThreadedOpenGL())
        return nullptr;
    return std::make_unique<QtSharedContext>(*context_);
}

void QtGLBinding::SwapBuffers()
{
    // A surface not on screen has nothing to show; the view redraws when it
    // is exposed.
    if (context_ && surface_.isExposed())
        context_->swapBuffers(&surface_);
}
