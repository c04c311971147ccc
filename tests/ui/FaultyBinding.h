#pragma once

#include <memory>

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
    bool MakeCurrent() override { return failing_ != MakeCurrent_ && real_.MakeCurrent(); }
    bool ReleaseCurrent() override { return real_.ReleaseCurrent(); }
    bool DeleteContext() override { return real_.DeleteContext(); }
    bool ReleaseSurface() override { return real_.ReleaseSurface(); }
    void SwapBuffers() override
    {
        ++swaps;
        real_.SwapBuffers();
    }

    std::unique_ptr<SharedGLContext> CreateSharedContext() override
    {
        return shareTextures ? real_.CreateSharedContext() : nullptr;
    }

    // False: no context to share textures with, as on a platform without
    // threaded OpenGL.
    bool shareTextures = true;

    // Frames shown so far.
    int swaps = 0;

private:
    QtGLBinding real_;
    Step failing_;
};
