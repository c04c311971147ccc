/*
 * Sets up off-screen OpenGL on EGL in steps that build on each other: a display, then a config, a
 * pbuffer and a context, each made from the handles the earlier steps stored. A step that fails
 * returns false and leaves what was already acquired in place, for the release steps or the
 * destructor to undo. Members reset to EGL's null handles record what is still held. A shared
 * context borrows the binding's display, so it has to be destroyed before ReleaseSurface
 * terminates that display.
 */
#include "render/EglBinding.h"

#include <EGL/eglext.h>

#include <array>
#include <cstddef>
#include <vector>

namespace {

// The platform call is an EGL extension, so its address is looked up at run time. When the lookup
// gives null the result is EGL_NO_DISPLAY, the same value a failed call gives, and AcquireSurface
// tests only for that.
EGLDisplay SurfacelessDisplay()
{
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Owns its surface and context but not the display, which the binding that created it terminates.
class EglSharedContext : public SharedGLContext {
public:
    EglSharedContext(EGLDisplay display, EGLSurface surface, EGLContext context)
        : display_(display), surface_(surface), context_(context)
    {}
    ~EglSharedContext() override
    {
        // EGL defers destroying a context that is still current on some thread, so that thread
        // should call ReleaseCurrent first.
        eglDestroyContext(display_, context_);
        eglDestroySurface(display_, surface_);
    }
    EglSharedContext(const EglSharedContext&) = delete;
    EglSharedContext& operator=(const EglSharedContext&) = delete;

    bool MakeCurrent() override
    {
        // The API is chosen per thread.
        return eglBindAPI(EGL_OPENGL_API) == EGL_TRUE &&
               eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }
    // Affects the calling thread alone, so it belongs on the thread that called MakeCurrent.
    void ReleaseCurrent() override
    {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    EGLDisplay display_;
    EGLSurface surface_;
    EGLContext context_;
};

EGLint ConfigAttribute(EGLDisplay display, EGLConfig config, EGLint attribute)
{
    // EGL leaves the value untouched when the query fails; -1 then matches none of the sizes
    // ChooseFormat compares with, and the config is passed over.
    EGLint value = -1;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}

}  // namespace

EglBinding::EglBinding(int width, int height, Profile profile)
    : width_(width), height_(height), profile_(profile)
{}

EglBinding::~EglBinding()
{
    // A test that stops half-way must not leave the display to the next one.
    // Called without virtual dispatch, as this class's own steps.
    if (context_ != EGL_NO_CONTEXT)
        EglBinding::ReleaseCurrent();
    // The context goes first because ReleaseSurface terminates and forgets the display this call
    // needs. Both return early when nothing is held, so an earlier explicit release does no harm.
    EglBinding::DeleteContext();
    EglBinding::ReleaseSurface();
}

bool EglBinding::AcquireSurface()
{
    display_ = SurfacelessDisplay();
    if (display_ == EGL_NO_DISPLAY)
        return false;
    if (eglInitialize(display_, nullptr, nullptr) != EGL_TRUE) {
        // Forgetting the display keeps ReleaseSurface from terminating one that was never
        // initialized.
        display_ = EGL_NO_DISPLAY;
        return false;
    }
    return true;
}

bool EglBinding::ChooseFormat()
{
    constexpr std::array<EGLint, 15> wanted = {EGL_RED_SIZE,
                                               8,
                                               EGL_GREEN_SIZE,
                                               8,
                                               EGL_BLUE_SIZE,
                                               8,
                                               EGL_ALPHA_SIZE,
                                               8,
                                               EGL_DEPTH_SIZE,
                                               16,
                                               EGL_SURFACE_TYPE,
                                               EGL_PBUFFER_BIT,
                                               EGL_RENDERABLE_TYPE,
                                               EGL_OPENGL_BIT,
                                               EGL_NONE};
    EGLint count = 0;
    // With a null array EGL only reports how many configs match, which sizes the vector for the
    // second call.
    if (eglChooseConfig(display_, wanted.data(), nullptr, 0, &count) != EGL_TRUE || count == 0)
        return false;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (eglChooseConfig(display_, wanted.data(), configs.data(), count, &count) != EGL_TRUE)
        return false;
    // The sizes asked for are minimums and EGL sorts deeper formats first;
    // the view's format is exactly 8 bits a channel with a 16-bit depth
    // buffer, which is what the pixel probes and depth ties assume.
    for (EGLConfig config : configs) {
        // A config with 24 depth bits meets the minimum of 16, for example, but is rejected here.
        if (ConfigAttribute(display_, config, EGL_RED_SIZE) == 8 &&
            ConfigAttribute(display_, config, EGL_GREEN_SIZE) == 8 &&
            ConfigAttribute(display_, config, EGL_BLUE_SIZE) == 8 &&
            ConfigAttribute(display_, config, EGL_ALPHA_SIZE) == 8 &&
            ConfigAttribute(display_, config, EGL_DEPTH_SIZE) == 16) {
            config_ = config;
            return true;
        }
    }
    return false;
}

bool EglBinding::ApplyFormat()
{
    const std::array<EGLint, 5> size = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, size.data());
    return surface_ != EGL_NO_SURFACE;
}

bool EglBinding::CreateContext()
{
    // A thread starts with OpenGL ES as its API, and eglCreateContext follows the bound API, so
    // desktop OpenGL must be bound first.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return false;
    // The renderer is fixed-function OpenGL 1.1: a compatibility profile.
    constexpr std::array<EGLint, 3> compatibility = {
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    constexpr std::array<EGLint, 7> core = {EGL_CONTEXT_MAJOR_VERSION,
                                            3,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT,
                                profile_ == Profile::Core33 ? core.data() : compatibility.data());
    return context_ != EGL_NO_CONTEXT;
}

bool EglBinding::MakeCurrent()
{
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

bool EglBinding::ReleaseCurrent()
{
    if (display_ == EGL_NO_DISPLAY)
        return false;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

bool EglBinding::DeleteContext()
{
    if (context_ == EGL_NO_CONTEXT)
        return false;
    const bool destroyed = eglDestroyContext(display_, context_) == EGL_TRUE;
    // Cleared even if the destroy failed, so a second call cannot pass the old handle to EGL
    // again.
    context_ = EGL_NO_CONTEXT;
    return destroyed;
}

bool EglBinding::ReleaseSurface()
{
    if (display_ == EGL_NO_DISPLAY)
        return false;
    bool released = true;
    // The display is held from AcquireSurface on, but the pbuffer only once
    // ApplyFormat worked.
    if (surface_ != EGL_NO_SURFACE) {
        released = eglDestroySurface(display_, surface_) == EGL_TRUE;
        surface_ = EGL_NO_SURFACE;
    }
    // eglTerminate stands left of the && so that it runs even when destroying the surface failed;
    // the failure still makes the result false.
    released = eglTerminate(display_) == EGL_TRUE && released;
    display_ = EGL_NO_DISPLAY;
    config_ = nullptr;
    return released;
}

std::unique_ptr<SharedGLContext> EglBinding::CreateSharedContext()
{
    if (context_ == EGL_NO_CONTEXT)
        return nullptr;
    constexpr std::array<EGLint, 5> size = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display_, config_, size.data());
    if (surface == EGL_NO_SURFACE)
        return nullptr;
    constexpr std::array<EGLint, 3> attributes = {
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    // Passing context_ as the share context is what makes its textures visible in the new one.
    const EGLContext context = eglCreateContext(display_, config_, context_, attributes.data());
    if (context == EGL_NO_CONTEXT) {
        // No object owns the surface yet, so it must be destroyed here or it would stay until the
        // display is terminated.
        eglDestroySurface(display_, surface);
        return nullptr;
    }
    return std::make_unique<EglSharedContext>(display_, surface, context);
}

void EglBinding::SwapBuffers()
{
    ++swaps_;
}
