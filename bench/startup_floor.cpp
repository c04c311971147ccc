// The least a Qt program showing an OpenGL frame does: a QApplication, a
// bare QWindow with the view's pixel format and a QOpenGLContext made
// current on it before it is shown (as the main window does), and on the
// first expose one cleared frame, swapped and finished. Then "shown" is
// printed and it quits. startup_timer runs it beside startup_form.

#include <QApplication>
#include <QOpenGLContext>
#include <QWindow>

#include <cstdio>

#include "render/GL.h"
#include "ui/view/QtGLBinding.h"

namespace {

class FloorWindow : public QWindow {
public:
    FloorWindow()
    {
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(ViewPixelFormat());
        resize(792, 580);
        create();
        context_.setFormat(ViewPixelFormat());
        ready_ = context_.create() && context_.makeCurrent(this);
    }

    bool Ready() const { return ready_; }

protected:
    void exposeEvent(QExposeEvent*) override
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
    bool ready_ = false;
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FloorWindow window;
    if (!window.Ready())
        return 1;
    window.show();
    return QApplication::exec();
}
