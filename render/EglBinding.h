#pragma once

#include <EGL/egl.h>

#include "render/GLBinding.h"

// A GLBinding over Mesa's surfaceless EGL platform: a desktop OpenGL
// compatibility (or core) context on an off-screen pbuffer, so the renderer
// can be run and read back without any display or window system. The
// command line draws looks through it, and the tests run the renderer on it.
//
// The steps map onto EGL as follows:
//   AcquireSurface  the display connection (eglGetPlatformDisplayEXT and
//                   eglInitialize), EGL's counterpart of a device context
//   ChooseFormat    eglChooseConfig: RGBA8, 16 depth bits, pbuffer, desktop GL
//   ApplyFormat     eglCreatePbufferSurface with that config; EGL fixes a
//                   surface's format when the surface is made
//   CreateContext   eglBindAPI(EGL_OPENGL_API) and eglCreateContext
//   MakeCurrent     eglMakeCurrent on the pbuffer
//   ReleaseCurrent  eglMakeCurrent with no surface and no context
//   DeleteContext   eglDestroyContext
//   ReleaseSurface  eglDestroySurface (when one was made) and eglTerminate
//   SwapBuffers     only counted: a pbuffer has a single buffer, and frames
//                   are read back with glReadPixels after they are drawn
//
// eglTerminate ends every binding on the process's surfaceless display, so
// only one EglBinding may hold the display at a time.
class EglBinding : public GLBinding {
public:
    // The OpenGL the context gives: the compatibility profile the renderer
    // needs, or an OpenGL 3.3 core profile, which has no fixed pipeline.
    enum class Profile { Compatibility, Core33 };

    EglBinding(int width, int height, Profile profile = Profile::Compatibility);
    ~EglBinding() override;

    EglBinding(const EglBinding&) = delete;
    EglBinding& operator=(const EglBinding&) = delete;

    bool AcquireSurface() override;
    bool ChooseFormat() override;
    bool ApplyFormat() override;
    bool CreateContext() override;
    bool MakeCurrent() override;
    bool ReleaseCurrent() override;
    bool DeleteContext() override;
    bool ReleaseSurface() override;
    void SwapBuffers() override;
    // A context sharing this one's textures, on a 1 x 1 pbuffer of its own.
    std::unique_ptr<SharedGLContext> CreateSharedContext() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int SwapCount() const { return swaps_; }

private:
    int width_;
    int height_;
    Profile profile_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int swaps_ = 0;
};
