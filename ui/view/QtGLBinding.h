#pragma once

#include <memory>

#include <QSurfaceFormat>

#include "render/GLBinding.h"

class QOpenGLContext;
class QWindow;

// The format the view asks for: double-buffered RGB, 8 bits a component,
// 16 depth bits, no stencil.
QSurfaceFormat ViewPixelFormat();

// OpenGL on a Qt window through QOpenGLContext.
class QtGLBinding : public GLBinding {
public:
    explicit QtGLBinding(QWindow& surface);
    ~QtGLBinding() override;

    bool AcquireSurface() override;
    bool ChooseFormat() override;
    bool ApplyFormat() override;
    bool CreateContext() override;
    bool MakeCurrent() override;
    bool ReleaseCurrent() override;
    bool DeleteContext() override;
    bool ReleaseSurface() override;
    void SwapBuffers() override;
    std::unique_ptr<SharedGLContext> CreateSharedContext() override;

private:
    QWindow& surface_;
    std::unique_ptr<QOpenGLContext> context_;
    // Whether the context has been current on the surface while it was on
    // screen.
    bool boundOnScreen_ = false;
};
