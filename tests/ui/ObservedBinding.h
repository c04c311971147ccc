#pragma once

#include <memory>

#include <QImage>

#include "render/GL.h"
#include "tests/support/CountingBinding.h"

// The program's binding, counted, for tests that look at what the view is
// given: it can read every frame back just before showing it (what OpenGL
// drew, whatever the window system then does with it), and its MakeCurrent
// can be made to fail from a chosen moment on, as when the window system
// loses the view's surface after set-up.
class ObservedBinding : public CountingBinding {
public:
    explicit ObservedBinding(std::unique_ptr<GLBinding> wrapped)
        : CountingBinding(std::move(wrapped))
    {}

    void SwapBuffers() override
    {
        if (keepFrames) {
            lastFrame = ReadBackBuffer();
            if (firstFrame.isNull())
                firstFrame = lastFrame;
        }
        CountingBinding::SwapBuffers();
    }

    bool keepFrames = false;
    QImage lastFrame;
    // The first frame kept, as it was swapped.
    QImage firstFrame;
    bool makeCurrentFails = false;

protected:
    bool Fails(BindingStep step) const override
    {
        return makeCurrentFails && step == BindingStep::MakeCurrent;
    }

private:
    // The viewport's pixels, top row first, with their alpha. Pixels of the
    // viewport that lie beyond the surface's buffer (a surface smaller than
    // the view thought it) read as see-through black.
    static QImage ReadBackBuffer()
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        QImage image(viewport[2], viewport[3], QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                     image.bits());
        return image.mirrored();
    }
};
