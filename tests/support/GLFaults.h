#pragma once

// Faults of the OpenGL implementation, on demand: a test (or, preloaded, the
// program) is given its own definitions of the GL entry points that build a
// texture. Each passes the call on to libGL, except when the test has asked
// for its step to fail next: then the call is made (for a level's storage,
// not made at all, as when the driver has no memory for it), and the error
// is left for the next glGetError.

#include "render/GL.h"

enum class GLStep {
    GenTextures,   // glGenTextures
    BindTexture,   // glBindTexture
    TexParameter,  // glTexParameteri
    TexImage,      // glTexImage2D or glTexStorage2D, which then make no storage
};

// The next call of `step` fails with `error` (GL_OUT_OF_MEMORY, say); once.
void FailNextGLStep(GLStep step, GLenum error);

// No step fails; an error left and not yet read is dropped.
void ClearGLFaults();

// Whether the fault asked for has happened.
bool GLFaultHappened();

// The last texture name glGenTextures gave, 0 before the first.
GLuint LastGeneratedTexture();
