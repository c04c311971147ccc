#pragma once

// OpenGL 1.1 and GLU as exported by libGL and libGLU; no loader is needed.
#include <GL/gl.h>
#include <GL/glu.h>
