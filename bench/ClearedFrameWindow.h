#pragma once

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWindow>

#include <cstdio>

#include "render/GL.h"
#include "ui/view/QtGLBinding.h"

namespace bench {

// A native OpenGL window with the view's pixel format and a context of its
// own, as the start-up references show it: on its first expose one cleared
// frame is swapped and finished, "shown" is printed and the application
// quits.
class ClearedFrameWindow : public QWindow {
public:
    ClearedFrameWindow()
    {
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(ViewPixelFormat());
    }

    // Creates the native window at its present size and makes the context
    // current on it, as the main window does before it is shown.
    bool MakeContext()
    {
        create();
        context_.setFormat(ViewPixelFormat());
        return context_.create() && context_.makeCurrent(this);
    }

protected:
    void exposeEvent(QExposeEvent* /*event*/) override
    {
        if (!isExposed() || shown_)
            return;
        shown_ = true;
        context_.makeCurrent(this);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        context_.swapBuffers(this);
        glFinish();
        std::puts("shown");
        std::fflush(stdout);
        QCoreApplication::quit();
    }

private:
    QOpenGLContext context_;
    bool shown_ = false;
};

}  // namespace bench
