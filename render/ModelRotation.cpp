#include "render/ModelRotation.h"

#include "render/GL.h"

void RotateModelView(int dx, int dy)
{
    glMatrixMode(GL_MODELVIEW);
    GLdouble m[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // The rows of the matrix's 3 x 3 part are the screen's axes in model
    // coordinates; both axes come from the matrix as it was before either turn.
    glRotated(dx * 0.5, m[1], m[5], m[9]);
    glRotated(dy * 0.5, m[0], m[4], m[8]);
}
