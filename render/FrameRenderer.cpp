#include "render/FrameRenderer.h"

#include <array>

#include "model/Color.h"
#include "model/SceneConstants.h"
#include "model/Shininess.h"
#include "render/MeshDrawing.h"
#include "render/SceneState.h"

namespace {

GLenum GLBlendFactor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SourceAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// Corner offsets of one face quad, counter-clockwise seen from +z.
constexpr std::array<std::array<int, 2>, 4> QuadCorners = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// The face grid is centred on the model's origin.
constexpr float FaceHalfCount = FaceGridCount / 2.0f;

void FaceVertex(int a, int b, float sx, float sy, float d)
{
    glVertex3f((static_cast<float>(a) - FaceHalfCount) * sx,
               (static_cast<float>(b) - FaceHalfCount) * sy, d);
}

void DrawPictureFace(const FrameInputs& frame, float sx, float sy)
{
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    if (frame.Settings.EnvMapping) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glBindTexture(GL_TEXTURE_2D, frame.Textures[MaterialSlot]);

    glBegin(GL_QUADS);
    // The halved normal is not renormalised, so mapping also dims the face.
    glNormal3f(0.0f, 0.0f, frame.Settings.EnvMapping ? 0.5f : 1.0f);
    for (int i = 0; i < FaceGridCount; ++i) {
        for (int j = 0; j < FaceGridCount; ++j) {
            for (const auto& [di, dj] : QuadCorners) {
                const int a = i + di;
                const int b = j + dj;
                glTexCoord2f(static_cast<float>(a) / FaceGridCount,
                             static_cast<float>(b) / FaceGridCount);
                FaceVertex(a, b, sx, sy, SlabHalfDepth);
            }
        }
    }
    glEnd();
}

void DrawSingleColorFace(const FrameInputs& frame, float sx, float sy)
{
    glDisable(GL_TEXTURE_2D);
    const float r = ComponentFraction(frame.Settings.MaterialColor.Red);
    const float g = ComponentFraction(frame.Settings.MaterialColor.Green);
    const float b = ComponentFraction(frame.Settings.MaterialColor.Blue);
    glBegin(GL_QUADS);
    for (int i = 0; i < FaceGridCount; ++i) {
        for (int j = 0; j < FaceGridCount; ++j) {
            glNormal3f(0.0f, 0.0f, 1.0f);
            glColor4f(r, g, b, SingleColorAlpha);
            for (const auto& [di, dj] : QuadCorners)
                FaceVertex(i + di, j + dj, sx, sy, SlabHalfDepth);
        }
    }
    glEnd();
}

void Quad(const std::array<std::array<float, 3>, 4>& corners)
{
    glBegin(GL_QUADS);
    for (const auto& c : corners)
        glVertex3f(c[0], c[1], c[2]);
    glEnd();
}

void BeginPass(const FrameInputs& frame)
{
    if (frame.Pass != nullptr)
        frame.Pass->Begin();
}

void EndPass(const FrameInputs& frame)
{
    if (frame.Pass != nullptr)
        frame.Pass->End();
}

// The single colour writes alpha 0.5, and glass blends alpha too. The view's
// buffer may have an alpha channel whatever its format asked for (Wayland's
// has one), and a compositor that honours it would show the view
// see-through: the frame ends with alpha 1 in every pixel. The clear colour's
// alpha is 1 (InitSceneState).
void LeaveOpaque()
{
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

}  // namespace

void RenderFrame(const FrameInputs& frame, RenderContext& context)
{
    if (!context.Ready())
        return;
    DrawFrame(frame);
    glFlush();
    context.ViewWindow->SwapBuffers();
}

void DrawFrame(const FrameInputs& frame)
{
    // The view's state comes first: every later step, the light's position
    // in ApplyLighting among them, is given under this model-view matrix.
    LoadModelView(frame.Orientation, frame.ViewingDistance);
    CullForViewMode(frame.Settings.View3D);

    glEnable(GL_LIGHT1);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawBackground(frame);

    const float sx = 2.0f * SlabHalfWidth / FaceGridCount;
    const float sy = 2.0f * SlabHalfHeight / FaceGridCount;

    if (frame.Settings.Glass) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        const BlendFactors blend = GlassBlendOf(frame.Settings);
        glBlendFunc(GLBlendFactor(blend.Source), GLBlendFactor(blend.Destination));
    } else {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }

    ApplyLighting(frame);
    glColor3f(1.0f, 1.0f, 1.0f);

    if (frame.Shape != nullptr) {
        BeginPass(frame);
        DrawMesh(frame, *frame.Shape);
        EndPass(frame);
    } else if (frame.Settings.SphereMode) {
        BeginPass(frame);
        DrawSphere(frame);
        EndPass(frame);
    } else {
        BeginPass(frame);
        if (frame.Settings.MaterialItem == PictureItem)
            DrawPictureFace(frame, sx, sy);
        else
            DrawSingleColorFace(frame, sx, sy);
        EndPass(frame);
        if (frame.Settings.EnvMapping) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
        if (frame.Settings.View3D) {
            // Sides and edges have colours of their own: no texel of the
            // picture may tint them.
            glDisable(GL_TEXTURE_2D);
            // The edges are black under colour material, whatever the
            // material's own ambient and diffuse.
            glEnable(GL_COLOR_MATERIAL);
            DrawSlabEdges(frame);
            DrawSlabSides(frame);
        }
    }
    LeaveOpaque();
}

void DrawBackground(const FrameInputs& frame)
{
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    // The background stays fixed in eye space whatever the model's rotation.
    GLdouble modelView[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glLoadIdentity();

    glBindTexture(GL_TEXTURE_2D, frame.Textures[BackgroundSlot]);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const auto& [s, t] : QuadCorners) {
        glTexCoord2f(static_cast<float>(s) * BackgroundRepeats,
                     static_cast<float>(t) * BackgroundRepeats);
        glVertex3f((2.0f * static_cast<float>(s) - 1.0f) * BackgroundExtent,
                   (2.0f * static_cast<float>(t) - 1.0f) * BackgroundExtent, BackgroundDepth);
    }
    glEnd();

    glLoadMatrixd(modelView);
    glEnable(GL_LIGHTING);
}

void ApplyLighting(const FrameInputs& frame)
{
    const SpotLight& light = frame.Settings.Light.Light;
    glEnable(GL_LIGHT1);
    // Given under the model-view matrix, so the light and its cone turn with
    // the model: the spotlight stays on the face whichever way it is turned.
    glLightfv(GL_LIGHT1, GL_POSITION, light.Position.data());
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, light.Direction.data());
    ApplyMaterial(frame);
    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, light.Cutoff);
    glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, light.Exponent);
    glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, light.Attenuation[0]);
    glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, light.Attenuation[1]);
    glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, light.Attenuation[2]);
    glLightfv(GL_LIGHT1, GL_AMBIENT, light.Ambient.data());
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light.Diffuse.data());
    glLightfv(GL_LIGHT1, GL_SPECULAR, light.Specular.data());

    const LightModel& model = frame.Settings.Light.Model;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model.GlobalAmbient.data());
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, model.LocalViewer ? GL_TRUE : GL_FALSE);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, model.TwoSided ? TwoSidedLighting : 0.0f);
}

void ApplyMaterial(const FrameInputs& frame)
{
    const SurfaceMaterial material = MaterialInForce(frame.Settings);
    if (material.ColorMaterial) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    for (const auto& [face, values] :
         {std::pair{GL_FRONT, &material.Front}, std::pair{GL_BACK, &material.Back}}) {
        if (!material.ColorMaterial) {
            glMaterialfv(face, GL_AMBIENT, values->Ambient.data());
            glMaterialfv(face, GL_DIFFUSE, values->Diffuse.data());
        }
        glMaterialfv(face, GL_SPECULAR, values->Specular.data());
        glMaterialf(face, GL_SHININESS, values->Shininess);
        glMaterialfv(face, GL_EMISSION, values->Emission.data());
    }
}

void DrawSphere(const FrameInputs& frame)
{
    GLUquadric* quadric = gluNewQuadric();
    if (quadric == nullptr)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    if (frame.Settings.MaterialItem == SingleColorItem) {
        // The background's texture must not tint a single-colour sphere.
        glDisable(GL_TEXTURE_2D);
        glColor4f(ComponentFraction(frame.Settings.MaterialColor.Red),
                  ComponentFraction(frame.Settings.MaterialColor.Green),
                  ComponentFraction(frame.Settings.MaterialColor.Blue), SingleColorAlpha);
    } else {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, frame.Textures[MaterialSlot]);
        gluQuadricTexture(quadric, GL_TRUE);
    }
    gluSphere(quadric, SphereRadius, SphereSlices, SphereStacks);
    gluDeleteQuadric(quadric);
}

void DrawSlabEdges(const FrameInputs& /*frame: the slab has one size*/)
{
    const float w = SlabHalfWidth;
    const float h = SlabHalfHeight;
    const float d = SlabHalfDepth;
    glLineWidth(SlabEdgeWidth);
    glColor3i(0, 0, 0);
    glBegin(GL_LINES);
    // The four depth edges, then the outline of the back face.
    glVertex3f(w, h, d);
    glVertex3f(w, h, -d);
    glVertex3f(-w, h, d);
    glVertex3f(-w, h, -d);
    glVertex3f(-w, -h, d);
    glVertex3f(-w, -h, -d);
    glVertex3f(w, -h, d);
    glVertex3f(w, -h, -d);
    glVertex3f(w, -h, -d);
    glVertex3f(w, h, -d);
    glVertex3f(-w, -h, -d);
    glVertex3f(-w, h, -d);
    glVertex3f(-w, h, -d);
    glVertex3f(w, h, -d);
    glVertex3f(-w, -h, -d);
    glVertex3f(w, -h, -d);
    glEnd();
}

void DrawSlabSides(const FrameInputs& /*frame: the slab has one size*/)
{
    const float w = SlabHalfWidth;
    const float h = SlabHalfHeight;
    const float d = SlabHalfDepth;
    glDisable(GL_LIGHTING);
    glColor3f(SlabSideColor[0], SlabSideColor[1], SlabSideColor[2]);
    Quad({{{-w, -h, -d}, {-w, h, -d}, {w, h, -d}, {w, -h, -d}}});  // back
    Quad({{{-w, h, -d}, {-w, h, d}, {w, h, d}, {w, h, -d}}});      // top
    Quad({{{-w, -h, -d}, {w, -h, -d}, {w, -h, d}, {-w, -h, d}}});  // bottom
    Quad({{{w, -h, -d}, {w, h, -d}, {w, h, d}, {w, -h, d}}});      // right
    Quad({{{-w, -h, -d}, {-w, -h, d}, {-w, h, d}, {-w, h, -d}}});  // left
    glEnable(GL_LIGHTING);
}
