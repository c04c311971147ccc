#pragma once

#include <memory>

#include <QImage>

#include "render/GL.h"
#include "render/GLBinding.h"
#include "ui/QtGLBinding.h"

// The program's own binding with one set-up step made to fail.
class FaultyBinding : public GLBinding {
public:
    enum Step { None, AcquireSurface_, ChooseFormat_, ApplyFormat_, CreateContext_, MakeCurrent_ };

    FaultyBinding(QWindow& surface, Step failing) : real_(surface), failing_(failing) {}

    bool AcquireSurface() override { return failing_ != AcquireSurface_ && real_.AcquireSurface(); }
    bool ChooseFormat() override { return failing_ != ChooseFormat_ && real_.ChooseFormat(); }
    bool ApplyFormat() override { return failing_ != ApplyFormat_ && real_.ApplyFormat(); }
    bool CreateContext() override { return failing_ != CreateContext_ && real_.CreateContext(); }
    bool MakeCurrent() override
    {
        return failing_ != MakeCurrent_ && !makeCurrentFails && real_.MakeCurrent();
    }
    bool ReleaseCurrent() override { return real_.ReleaseCurrent(); }
    bool DeleteContext() override { return real_.DeleteContext(); }
    bool ReleaseSurface() override { return real_.ReleaseSurface(); }
    void SwapBuffers() override
    {
        ++swaps;
        if (keepFrames)
            lastFrame = ReadBackBuffer();
        real_.SwapBuffers();
    }

    // Frames shown so far.
    int swaps = 0;
    // Makes every later MakeCurrent fail, as when the window system loses
    // the view's surface after set-up.
    bool makeCurrentFails = false;
    // When set, every frame is read back from the back buffer just before it
    // is shown: what OpenGL drew, whatever the window system then does.
    bool keepFrames = false;
    QImage lastFrame;

private:
    // The viewport's pixels, top row first, with their alpha.
    static QImage ReadBackBuffer()
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        QImage image(viewport[2], viewport[3], QImage::Format_RGBA8888);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                     image.bits());
        return image.mirrored();
    }

    QtGLBinding real_;
    Step failing_;
};
