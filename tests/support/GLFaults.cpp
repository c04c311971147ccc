/*
 * Defines GL entry points under their own names and looks up the library's definitions behind
 * them. FailNextGLStep arms one step; the wrapper for that step asks FailsNow, which disarms it
 * and parks the error in pendingError, and the next glGetError hands that error out. The state is
 * shared by all threads and holds one armed step at a time, so arming another replaces the first.
 */
#include "tests/support/GLFaults.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dlfcn.h>

namespace {

// The armed GLStep as a number; -1, which no step has, means none is armed.
std::atomic<int> failingStep{-1};
std::atomic<GLenum> failingError{GL_NO_ERROR};
std::atomic<GLenum> pendingError{GL_NO_ERROR};
std::atomic<bool> happened{false};
std::atomic<GLuint> lastGenerated{0};

// The definition this one stands in front of, in libGL.
template <typename Function> Function Next(const char* name)
{
    // RTLD_NEXT searches only the objects loaded after this one, so a wrapper does not find itself
    // and call itself forever.
    void* found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr)
        std::abort();
    return reinterpret_cast<Function>(found);
}

// True, once, when `step` is the one asked to fail: its error is then left
// for glGetError.
bool FailsNow(GLStep step)
{
    int expected = static_cast<int>(step);
    // Comparing and disarming in one atomic operation lets just one of several racing calls take
    // the fault.
    if (!failingStep.compare_exchange_strong(expected, -1))
        return false;
    pendingError = failingError.load();
    happened = true;
    return true;
}

// VELLORIA_GL_FAULT=<step>:<error>, read when the program starts with this
// file preloaded: steps gen-textures, bind-texture, tex-parameter,
// tex-image; errors out-of-memory, invalid-operation.
[[gnu::constructor]] void FaultFromEnvironment()
{
    const char* text = std::getenv("VELLORIA_GL_FAULT");
    if (text == nullptr)
        return;
    const std::string_view fault(text);
    const size_t colon = fault.find(':');
    // "tex-image:invalid-operation" is cut at the colon; without a colon the whole text is the
    // step.
    const std::string_view step = fault.substr(0, colon);
    const std::string_view error = colon == std::string_view::npos ? "" : fault.substr(colon + 1);
    // Any other error text, or none, means out of memory. A step that matches no name below arms
    // nothing.
    const GLenum code = error == "invalid-operation" ? GL_INVALID_OPERATION : GL_OUT_OF_MEMORY;
    if (step == "gen-textures")
        FailNextGLStep(GLStep::GenTextures, code);
    else if (step == "bind-texture")
        FailNextGLStep(GLStep::BindTexture, code);
    else if (step == "tex-parameter")
        FailNextGLStep(GLStep::TexParameter, code);
    else if (step == "tex-image")
        FailNextGLStep(GLStep::TexImage, code);
}

}  // namespace

void FailNextGLStep(GLStep step, GLenum error)
{
    // The step is stored last: a call on another thread that finds it armed also finds its error
    // in place, and its mark in `happened` is not wiped out by the reset.
    happened = false;
    failingError = error;
    failingStep = static_cast<int>(step);
}

void ClearGLFaults()
{
    failingStep = -1;
    pendingError = GL_NO_ERROR;
    happened = false;
}

bool GLFaultHappened()
{
    return happened;
}

GLuint LastGeneratedTexture()
{
    return lastGenerated;
}

extern "C" {

GLenum GLAPIENTRY glGetError(void)
{
    static const auto next = Next<GLenum (*)()>("glGetError");
    // Taking the error also clears it, so it is reported once. The library is not asked in that
    // case, and an error of its own waits for a later call.
    const GLenum pending = pendingError.exchange(GL_NO_ERROR);
    return pending != GL_NO_ERROR ? pending : next();
}

void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures)
{
    static const auto next = Next<void (*)(GLsizei, GLuint*)>("glGenTextures");
    // The real call goes ahead even when the step is to fail, so the names exist and a test can
    // look up the last one through LastGeneratedTexture.
    next(n, textures);
    if (n > 0)
        lastGenerated = textures[n - 1];
    FailsNow(GLStep::GenTextures);
}

void GLAPIENTRY glBindTexture(GLenum target, GLuint texture)
{
    static const auto next = Next<void (*)(GLenum, GLuint)>("glBindTexture");
    next(target, texture);
    FailsNow(GLStep::BindTexture);
}

void GLAPIENTRY glTexParameteri(GLenum target, GLenum name, GLint value)
{
    static const auto next = Next<void (*)(GLenum, GLenum, GLint)>("glTexParameteri");
    next(target, name, value);
    FailsNow(GLStep::TexParameter);
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels)
{
    using TexImage =
        void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    static const auto next = Next<TexImage>("glTexImage2D");
    if (FailsNow(GLStep::TexImage))
        return;
    next(target, level, internalFormat, width, height, border, format, type, pixels);
}

void GLAPIENTRY glTexStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                               GLsizei height)
{
    using TexStorage = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    static const auto next = Next<TexStorage>("glTexStorage2D");
    // Shares its step with glTexImage2D: whichever of the two is called first takes the fault.
    if (FailsNow(GLStep::TexImage))
        return;
    next(target, levels, internalFormat, width, height);
}

}  // extern "C"
