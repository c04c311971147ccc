/*
 * Sets the fixed-pipeline state and the matrices that drawing relies on. All of it acts on the
 * context current on the calling thread.
 */
#include "render/SceneState.h"

#include "model/SceneConstants.h"
#include "render/GL.h"

void InitSceneState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(ClearGrey, ClearGrey, ClearGrey, 1.0f);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_COLOR_MATERIAL);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, TwoSidedLighting);
    // Light colours, unlike positions, are not transformed by the model-view matrix, so they can
    // be set before any camera is loaded.
    glLightfv(GL_LIGHT1, GL_AMBIENT, LightAmbient.data());
    glLightfv(GL_LIGHT1, GL_DIFFUSE, LightDiffuse.data());
    glLightfv(GL_LIGHT1, GL_SPECULAR, LightSpecular.data());
}

void EnableLightingAndTexturing()
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    glEnable(GL_TEXTURE_2D);
}

void CullForViewMode(bool view3D)
{
    if (view3D)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

// Each call multiplies on the right, so a vertex is turned about the model's centre first and then
// moved away from the eye. GL_MODELVIEW stays the current matrix mode.
void LoadModelView(const ModelOrientation& orientation, float distance)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -distance);
    glMultMatrixd(orientation.Matrix.data());
}

void ReshapeView(int32_t width, int32_t height)
{
    // Keeps the aspect ratio below from dividing by zero.
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FieldOfView, static_cast<double>(width) / static_cast<double>(height), NearPlane,
                   FarPlane);
    LoadModelView({});
}
