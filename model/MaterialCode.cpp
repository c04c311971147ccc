/*
 * Builds the C fragment as one string, appended line by line, so the order of the statements here
 * is the order of the OpenGL calls in the pasted code. The material in force comes first, then the
 * light and light model, the blend and depth state, the faces and normals, and last the texture.
 * Some values are left out when they equal OpenGL's start values, so the fragment counts on a
 * context where those have not been changed. Arrays are written inside braces of their own, which
 * lets one function body hold several with the same name.
 */
#include "model/MaterialCode.h"

#include <array>

#include "model/DrawnNormal.h"
#include "model/SceneConstants.h"
#include "model/ShaderCode.h"
#include "model/Shininess.h"

namespace {

// `value` as a C float literal in the fewest digits that give it back, so a
// preset's 27.897436 is not cut to 27.8974: "0.4f", "75.0f".
std::string FloatLiteral(float value)
{
    return ShortestFloatText(value) + "f";
}

// Values as the initializer of a C array: "{0.4f, 0.4f, 0.4f, 1.0f}".
template <size_t Count> std::string ArrayInitializer(const std::array<float, Count>& v)
{
    // The comma goes before each value but the first, so no trailing one is left: three values
    // give "{1.0f, 0.0f, 0.0f}".
    std::string text = "{";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += FloatLiteral(v[i]);
    }
    return text + "}";
}

}  // namespace

std::string MaterialCodeFragment(const Look& look)
{
    const bool picture = look.MaterialItem == PictureItem;
    // Reflection needs all three: a picture, the mapping switched on and no sphere mode. With the
    // mapping on in sphere mode the picture is still written, but as a plain texture with
    // coordinate generation off.
    const bool mapped = picture && look.EnvMapping && !look.SphereMode;
    const SurfaceMaterial material = MaterialInForce(look);
    const SceneLight& light = look.Light;
    // The back of a default material stands for OpenGL's start values. Both faces' emission and
    // the back's specular colour and exponent are measured against it to decide what can be left
    // out.
    const FaceMaterial openGLStart = SurfaceMaterial{}.Back;
    std::string code;
    auto line = [&code](const std::string& text) { code += text + "\n"; };
    if (const std::string model = CopiedWithModelText(look.Model); !model.empty())
        line("/* " + model + " */");
    // One side's colour parameter, in a block of its own.
    auto colour = [&line](const char* face, const char* parameter, const char* name,
                          const Rgba& value) {
        // The braces scope the array, so the front's "ambient" and the back's "ambient" can stand
        // in the same function body without a redefinition.
        line("{");
        line(std::string("    static const GLfloat ") + name + "[4] = " + ArrayInitializer(value) +
             ";");
        line(std::string("    glMaterialfv(") + face + ", " + parameter + ", " + name + ");");
        line("}");
    };

    // With colour material on, OpenGL takes ambient and diffuse of both faces from the current
    // colour. The glColor4f further down then supplies them, and no arrays are written for them.
    if (material.ColorMaterial) {
        line("/* Material: ambient and diffuse follow the current colour; specular colour and "
             "exponent. */");
        line("glEnable(GL_COLOR_MATERIAL);");
        line("glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);");
    } else {
        line("/* Material: ambient, diffuse, specular colour and exponent of its own. */");
        // Tracking must be off before the values are given; while it is on, the current colour
        // replaces whatever glMaterialfv sets for ambient and diffuse.
        line("glDisable(GL_COLOR_MATERIAL);");
        colour("GL_FRONT", "GL_AMBIENT", "ambient", material.Front.Ambient);
        colour("GL_FRONT", "GL_DIFFUSE", "diffuse", material.Front.Diffuse);
    }
    colour("GL_FRONT", "GL_SPECULAR", "specular", material.Front.Specular);
    line("glMaterialf(GL_FRONT, GL_SHININESS, " + FloatLiteral(material.Front.Shininess) + ");");
    if (material.Front.Emission != openGLStart.Emission)
        colour("GL_FRONT", "GL_EMISSION", "emission", material.Front.Emission);
    // The back's values where they are not OpenGL's start values (the back
    // takes its ambient and diffuse from the current colour as well).
    const FaceMaterial& back = material.Back;
    // Written without comparing to the start values: once tracking is off, the back would
    // otherwise keep whatever colour it last followed.
    if (!material.ColorMaterial) {
        colour("GL_BACK", "GL_AMBIENT", "ambient", back.Ambient);
        colour("GL_BACK", "GL_DIFFUSE", "diffuse", back.Diffuse);
    }
    if (back.Specular != openGLStart.Specular)
        colour("GL_BACK", "GL_SPECULAR", "specular", back.Specular);
    if (back.Shininess != openGLStart.Shininess)
        line("glMaterialf(GL_BACK, GL_SHININESS, " + FloatLiteral(back.Shininess) + ");");
    if (back.Emission != openGLStart.Emission)
        colour("GL_BACK", "GL_EMISSION", "emission", back.Emission);
    // White, because GL_MODULATE multiplies the picture by the lit colour: where ambient and
    // diffuse follow the current colour, another colour would tint the picture. A single colour
    // carries its alpha of 0.5 whether or not the look is glass; it shows once blending is on.
    if (picture)
        line("glColor4f(1.0f, 1.0f, 1.0f, 1.0f);");
    else
        line("glColor4f(" + FloatLiteral(ComponentFraction(look.MaterialColor.Red)) + ", " +
             FloatLiteral(ComponentFraction(look.MaterialColor.Green)) + ", " +
             FloatLiteral(ComponentFraction(look.MaterialColor.Blue)) + ", " +
             FloatLiteral(SingleColorAlpha) + ");");

    const SpotLight& spot = light.Light;
    line("");
    line(std::string("/* Light: GL_LIGHT1, ") +
         (spot.IsDirectional() ? "a directional light whose direction"
                               : "a spotlight whose position") +
         " and direction are given in model coordinates, so it turns with the model. */");
    // This scope holds "ambient", "diffuse" and "specular" again, now for the light, apart from
    // the material's arrays of the same names.
    line("{");
    line("    static const GLfloat ambient[4] = " + ArrayInitializer(spot.Ambient) + ";");
    line("    static const GLfloat diffuse[4] = " + ArrayInitializer(spot.Diffuse) + ";");
    // The preview's light's specular colour is its ambient colour.
    const bool specularIsAmbient = spot.Specular == spot.Ambient;
    // When the two colours are equal no third array is written, and the GL_SPECULAR call below
    // names "ambient" instead. Both places must test the same flag, or the fragment would name an
    // array it does not declare.
    if (!specularIsAmbient)
        line("    static const GLfloat specular[4] = " + ArrayInitializer(spot.Specular) + ";");
    line("    static const GLfloat position[4] = " + ArrayInitializer(spot.Position) + ";");
    line("    static const GLfloat direction[3] = " + ArrayInitializer(spot.Direction) + ";");
    line("    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);");
    line("    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);");
    line(std::string("    glLightfv(GL_LIGHT1, GL_SPECULAR, ") +
         (specularIsAmbient ? "ambient" : "specular") + ");");
    // OpenGL transforms the position and the direction by the model-view matrix in force at the
    // call. The fragment therefore has to run with the model's rotation on the matrix, and again
    // when that changes, for the light to turn with the model.
    line("    glLightfv(GL_LIGHT1, GL_POSITION, position);");
    line("    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);");
    line("    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, " + FloatLiteral(spot.Cutoff) + ");");
    line("    glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, " + FloatLiteral(spot.Exponent) + ");");
    const char* const attenuations[] = {"GL_CONSTANT_ATTENUATION", "GL_LINEAR_ATTENUATION",
                                        "GL_QUADRATIC_ATTENUATION"};
    // The names and the values share the order constant, linear, quadratic. Each factor is
    // compared by itself: {1, 0.5, 0} against the start values {1, 0, 0} writes the linear line
    // alone.
    for (size_t i = 0; i < spot.Attenuation.size(); ++i)
        if (spot.Attenuation[i] != LightAttenuation[i])
            line(std::string("    glLightf(GL_LIGHT1, ") + attenuations[i] + ", " +
                 FloatLiteral(spot.Attenuation[i]) + ");");
    line("}");
    const LightModel& model = light.Model;
    // Written in both cases, as 2.0f or 0.0f, so pasted code also turns two-sided lighting off
    // where it was on.
    line("glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, " +
         FloatLiteral(model.TwoSided ? TwoSidedLighting : 0.0f) + ");");
    if (model.GlobalAmbient != SceneAmbient) {
        line("{");
        line("    static const GLfloat sceneAmbient[4] = " + ArrayInitializer(model.GlobalAmbient) +
             ";");
        line("    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);");
        line("}");
    }
    // Off is OpenGL's start value, so a line is needed just for on.
    if (model.LocalViewer)
        line("glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);");
    line("glEnable(GL_LIGHTING);");
    line("glEnable(GL_LIGHT1);");

    line("");
    // Both branches set the depth test and the blending, so neither depends on what the
    // surrounding code had before.
    if (look.Glass) {
        line(std::string("/* Glass: no depth test; ") +
             (picture ? "the picture is added to what lies behind. */"
                      : "the colour is half transparent. */"));
        line("glDisable(GL_DEPTH_TEST);");
        line("glEnable(GL_BLEND);");
        line(std::string("glBlendFunc(") + BlendFactorName(GlassBlendOf(look).Source) + ", " +
             BlendFactorName(GlassBlendOf(look).Destination) + ");");
        line("/* The blend writes alpha too; with OpenGL 1.4, glBlendFuncSeparate(..., GL_ZERO, "
             "GL_ONE) keeps the framebuffer's. */");
    } else {
        line("/* Opaque: depth test on, no blending. */");
        line("glEnable(GL_DEPTH_TEST);");
        line("glDisable(GL_BLEND);");
    }
    // Applies to both branches; it has no effect while the depth test is off.
    line("glDepthFunc(GL_LEQUAL);");
    line("glShadeModel(GL_SMOOTH);");

    line("");
    // Culling drops the faces whose corners run clockwise on the screen, so the mesh has to be
    // wound counter-clockwise. The other branch leaves the winding as it is, yet it still decides
    // which side gets the back material.
    if (look.View3D) {
        line("/* Faces: the back of the model is not drawn. */");
        line("glEnable(GL_CULL_FACE);");
        line("glCullFace(GL_BACK);");
        line("glFrontFace(GL_CCW);");
    } else {
        line("/* Faces: both sides are drawn, the back one lit as the back material. */");
        line("glDisable(GL_CULL_FACE);");
    }
    // A single normal is given as a glNormal3f inside the comment, not as a statement, for the
    // reader to use when drawing. The first line opens the comment and the second closes it, so
    // the two must stay together.
    if (const auto normal = FaceNormal(look)) {
        line("/* Normal: the preview draws " + DrawnNormalText(look) + ":");
        line("   glNormal3f(" + FloatLiteral((*normal)[0]) + ", " + FloatLiteral((*normal)[1]) +
             ", " + FloatLiteral((*normal)[2]) + "); GL_NORMALIZE stays off. */");
    } else {
        line("/* Normals: " + DrawnNormalText(look) + "; GL_NORMALIZE stays off. */");
    }

    line("");
    // Sphere mapping computes S and T from the normal and the view direction, so the mesh needs
    // normals but no texture coordinates of its own.
    if (mapped) {
        line("/* Texture: the picture as a sphere-map reflection (bind your texture first). */");
        line("glEnable(GL_TEXTURE_2D);");
        line("glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);");
        line("glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);");
        line("glEnable(GL_TEXTURE_GEN_S);");
        line("glEnable(GL_TEXTURE_GEN_T);");
        line("glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);");
    } else if (picture) {
        line("/* Texture: the picture, lit (bind your texture first). */");
        line("glEnable(GL_TEXTURE_2D);");
        // Generation left on from earlier drawing would override the mesh's own texture
        // coordinates.
        line("glDisable(GL_TEXTURE_GEN_S);");
        line("glDisable(GL_TEXTURE_GEN_T);");
        line("glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);");
    } else {
        line("/* No texture: the single colour alone. */");
        line("glDisable(GL_TEXTURE_2D);");
    }
    return code;
}
