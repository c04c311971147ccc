/*
 * Turns a frame's settings into the text of a C fragment that sets OpenGL state, and works out how
 * wide a specular highlight is. Nothing here calls OpenGL: MaterialCodeFragment picks its branches
 * by the material, glass and mapping settings and appends statements to one string, in the order
 * they are to run. Values taken from the frame pass through small helpers that scale colour
 * components to fractions and write them as C float literals.
 */
#include "render/MaterialCode.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Six significant digits, with trailing zeros dropped: 0.5 gives 0.5f and 0.00001 gives 1e-05f,
// both valid as they are, while 1 gives 1f and becomes 1.0f by the insertion before the suffix.
std::string Float(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6gf", value);
    std::string result = text;
    // "1f" is not a C literal: a float literal needs a point or an exponent.
    if (result.find_first_of(".e") == std::string::npos)
        result.insert(result.size() - 1, ".0");
    return result;
}

std::string Vector(const std::array<double, 4>& v)
{
    return "{" + Float(v[0]) + ", " + Float(v[1]) + ", " + Float(v[2]) + ", " + Float(v[3]) + "}";
}

// A factor without a case of its own is written as GL_ONE, so a new blend choice needs a case here
// to appear in the text.
const char* BlendFactorName(GLenum factor)
{
    switch (factor) {
    case GL_ZERO:
        return "GL_ZERO";
    case GL_ONE:
        return "GL_ONE";
    case GL_SRC_COLOR:
        return "GL_SRC_COLOR";
    case GL_ONE_MINUS_SRC_COLOR:
        return "GL_ONE_MINUS_SRC_COLOR";
    case GL_SRC_ALPHA:
        return "GL_SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA:
        return "GL_ONE_MINUS_SRC_ALPHA";
    case GL_DST_ALPHA:
        return "GL_DST_ALPHA";
    case GL_ONE_MINUS_DST_ALPHA:
        return "GL_ONE_MINUS_DST_ALPHA";
    case GL_DST_COLOR:
        return "GL_DST_COLOR";
    case GL_ONE_MINUS_DST_COLOR:
        return "GL_ONE_MINUS_DST_COLOR";
    default:
        return "GL_ONE";
    }
}

// The cast keeps the division from being done in integers, which would give 0 for every component
// below 255: 128 becomes 0.501961 once Float has written it.
double Unit(int32_t component)
{
    return static_cast<float>(component) / 255.0f;
}

}  // namespace

// Solves cos(angle)^exponent = 0.5 for the angle. Exponent 1 gives acos(0.5) = 60 degrees,
// exponent 10 about 21; the exponent must not be negative, as acos would then get an argument
// above 1.
double HighlightHalfAngle(double exponent)
{
    return std::acos(std::pow(0.5, 1.0 / exponent)) * 180.0 / M_PI;
}

std::string MaterialCodeFragment(const FrameInputs& frame)
{
    const bool picture = frame.MaterialItem == PictureItem;
    // In sphere mode the picture takes the plain texture branch below, even with mapping on.
    const bool mapped = picture && frame.EnvMapping && !frame.SphereMode;
    std::string code;
    auto line = [&code](const std::string& text) { code += text + "\n"; };

    line("/* Material: ambient and diffuse follow the current colour; specular colour and "
         "exponent. */");
    line("glEnable(GL_COLOR_MATERIAL);");
    line("glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);");
    // The braces open a block of its own for the array, so its name cannot clash with one in the
    // function the text is pasted into.
    line("{");
    line("    static const GLfloat specular[4] = " +
         Vector(
             {Unit(frame.SpecularRed), Unit(frame.SpecularGreen), Unit(frame.SpecularBlue), 1.0}) +
         ";");
    line("    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);");
    line("}");
    line("glMaterialf(GL_FRONT, GL_SHININESS, " + Float(ShininessFromTrack(frame.TrackPosition)) +
         ");");
    // White leaves the picture's colours to the lighting alone. With lighting on, alpha comes from
    // the diffuse material, which follows glColor4f here, so the 0.5 is what a blend by source
    // alpha works with.
    if (picture)
        line("glColor4f(1.0f, 1.0f, 1.0f, 1.0f);");
    else
        line("glColor4f(" + Float(Unit(frame.MaterialRed)) + ", " +
             Float(Unit(frame.MaterialGreen)) + ", " + Float(Unit(frame.MaterialBlue)) +
             ", 0.5f);");

    line("");
    line("/* Light: GL_LIGHT1, a spotlight whose position and direction are given in model "
         "coordinates, so it turns with the model. */");
    line("{");
    line("    static const GLfloat ambient[4] = " +
         Vector({LightAmbient[0], LightAmbient[1], LightAmbient[2], LightAmbient[3]}) + ";");
    line("    static const GLfloat diffuse[4] = " +
         Vector({LightDiffuse[0], LightDiffuse[1], LightDiffuse[2], LightDiffuse[3]}) + ";");
    // OpenGL transforms position and direction by the model-view matrix current at the glLightfv
    // call, so the fragment has to run after the model's transformation is loaded. The last
    // component 1 makes this a point rather than a direction.
    line("    static const GLfloat position[4] = {1.0f, -2.0f, 7.0f, 1.0f};");
    line("    static const GLfloat direction[3] = {0.0f, 0.0f, -1.0f};");
    line("    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);");
    line("    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);");
    line("    glLightfv(GL_LIGHT1, GL_SPECULAR, ambient);");
    line("    glLightfv(GL_LIGHT1, GL_POSITION, position);");
    line("    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);");
    line("    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 75.0f);");
    // Light falls off as the cosine of the angle from the axis to this power. For the model's
    // origin, seen from (1, -2, 7), the cosine is 7 / sqrt(54), so the factor is (49/54)^2, about
    // 0.82.
    line("    glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 4.0f);");
    line("}");
    line("glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);");
    line("glEnable(GL_LIGHTING);");
    line("glEnable(GL_LIGHT1);");

    line("");
    if (frame.Glass) {
        line(std::string("/* Glass: no depth test; ") +
             (picture ? "the picture is added to what lies behind. */"
                      : "the colour is half transparent. */"));
        // Turning the depth test off also stops depth writes, so nearer surfaces do not hide
        // farther ones and drawing order alone decides what is blended over what.
        line("glDisable(GL_DEPTH_TEST);");
        line("glEnable(GL_BLEND);");
        line(std::string("glBlendFunc(") + BlendFactorName(frame.GlassBlend.Source) + ", " +
             BlendFactorName(frame.GlassBlend.Destination) + ");");
    } else {
        line("/* Opaque: depth test on, no blending. */");
        line("glEnable(GL_DEPTH_TEST);");
        line("glDisable(GL_BLEND);");
    }

    line("");
    if (picture && mapped) {
        line("/* Texture: the picture as a sphere-map reflection (bind your texture first). */");
        line("glEnable(GL_TEXTURE_2D);");
        line("glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);");
        line("glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);");
        line("glEnable(GL_TEXTURE_GEN_S);");
        line("glEnable(GL_TEXTURE_GEN_T);");
        line("glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);");
    } else if (picture) {
        // Generation is switched off explicitly, as it would otherwise override the texture
        // coordinates the caller supplies.
        line("/* Texture: the picture, lit (bind your texture first). */");
        line("glEnable(GL_TEXTURE_2D);");
        line("glDisable(GL_TEXTURE_GEN_S);");
        line("glDisable(GL_TEXTURE_GEN_T);");
        line("glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);");
    } else {
        line("/* No texture: the single colour alone. */");
        line("glDisable(GL_TEXTURE_2D);");
    }
    return code;
}
