/*
 * Draws an indexed triangle mesh with either the material texture or a single colour, set up just
 * before the draw and partly undone after it. Lighting, blending and the matrices are taken as the
 * caller left them.
 */
#include "render/MeshDrawing.h"

#include "model/SceneConstants.h"
#include "render/FrameRenderer.h"
#include "render/GL.h"

void DrawMesh(const FrameInputs& frame, const Mesh& mesh)
{
    if (mesh.Empty())
        return;
    const bool picture = frame.Settings.MaterialItem == PictureItem;
    if (picture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, frame.Textures[MaterialSlot]);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        // There is no branch that turns generation off, so the mesh's own coordinates count only
        // if it is off on entry; the end of this function leaves it so.
        if (frame.Settings.EnvMapping) {
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        // The background's texture must not tint a single-colour model.
        glDisable(GL_TEXTURE_2D);
        const RgbColor& colour = frame.Settings.MaterialColor;
        glColor4f(ComponentFraction(colour.Red), ComponentFraction(colour.Green),
                  ComponentFraction(colour.Blue), SingleColorAlpha);
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // Only the addresses are stored here; the arrays are read during glDrawElements, and one index
    // picks the same entry from each enabled array.
    glVertexPointer(3, GL_FLOAT, 0, mesh.Positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.Normals.data());
    if (picture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.TexCoords.data());
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.Indices.size()), GL_UNSIGNED_INT,
                   mesh.Indices.data());
    // Disabling an array that was not enabled does nothing, so no test of the material is needed.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}
