#include "model/MaterialCode.h"

#include <array>
#include <cstdio>

#include "model/SceneConstants.h"
#include "model/Shininess.h"

namespace {

// `value` as a C float literal: "0.4f", "75.0f".
std::string FloatLiteral(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6gf", value);
    std::string result = text;
    // "1f" is not a C literal: a float literal needs a point or an exponent.
    if (result.find_first_of(".e") == std::string::npos)
        result.insert(result.size() - 1, ".0");
    return result;
}

// Values as the initializer of a C array: "{0.4f, 0.4f, 0.4f, 1.0f}".
template <size_t Count> std::string ArrayInitializer(const std::array<float, Count>& v)
{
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
    const bool mapped = picture && look.EnvMapping && !look.SphereMode;
    std::string code;
    auto line = [&code](const std::string& text) { code += text + "\n"; };

    line("/* Material: ambient and diffuse follow the current colour; specular colour and "
         "exponent. */");
    line("glEnable(GL_COLOR_MATERIAL);");
    line("glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);");
    line("{");
    line("    static const GLfloat specular[4] = " +
         ArrayInitializer<4>({ComponentFraction(look.SpecularColor.Red),
                              ComponentFraction(look.SpecularColor.Green),
                              ComponentFraction(look.SpecularColor.Blue), 1.0f}) +
         ";");
    line("    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);");
    line("}");
    line("glMaterialf(GL_FRONT, GL_SHININESS, " +
         FloatLiteral(ShininessFromTrack(look.TrackPosition)) + ");");
    if (picture)
        line("glColor4f(1.0f, 1.0f, 1.0f, 1.0f);");
    else
        line("glColor4f(" + FloatLiteral(ComponentFraction(look.MaterialColor.Red)) + ", " +
             FloatLiteral(ComponentFraction(look.MaterialColor.Green)) + ", " +
             FloatLiteral(ComponentFraction(look.MaterialColor.Blue)) + ", " +
             FloatLiteral(SingleColorAlpha) + ");");

    line("");
    line("/* Light: GL_LIGHT1, a spotlight whose position and direction are given in model "
         "coordinates, so it turns with the model. */");
    line("{");
    line("    static const GLfloat ambient[4] = " + ArrayInitializer(LightAmbient) + ";");
    line("    static const GLfloat diffuse[4] = " + ArrayInitializer(LightDiffuse) + ";");
    line("    static const GLfloat position[4] = " + ArrayInitializer(LightPosition) + ";");
    line("    static const GLfloat direction[3] = " + ArrayInitializer(SpotDirection) + ";");
    line("    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);");
    line("    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);");
    static_assert(LightSpecular == LightAmbient, "the light's specular is written as its ambient");
    line("    glLightfv(GL_LIGHT1, GL_SPECULAR, ambient);");
    line("    glLightfv(GL_LIGHT1, GL_POSITION, position);");
    line("    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);");
    line("    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, " + FloatLiteral(SpotCutoff) + ");");
    line("    glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, " + FloatLiteral(SpotExponent) + ");");
    line("}");
    line("glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, " + FloatLiteral(TwoSidedLighting) + ");");
    line("glEnable(GL_LIGHTING);");
    line("glEnable(GL_LIGHT1);");

    line("");
    if (look.Glass) {
        line(std::string("/* Glass: no depth test; ") +
             (picture ? "the picture is added to what lies behind. */"
                      : "the colour is half transparent. */"));
        line("glDisable(GL_DEPTH_TEST);");
        line("glEnable(GL_BLEND);");
        line(std::string("glBlendFunc(") + BlendFactorName(GlassBlendOf(look).Source) + ", " +
             BlendFactorName(GlassBlendOf(look).Destination) + ");");
    } else {
        line("/* Opaque: depth test on, no blending. */");
        line("glEnable(GL_DEPTH_TEST);");
        line("glDisable(GL_BLEND);");
    }

    line("");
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
        line("glDisable(GL_TEXTURE_GEN_S);");
        line("glDisable(GL_TEXTURE_GEN_T);");
        line("glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);");
    } else {
        line("/* No texture: the single colour alone. */");
        line("glDisable(GL_TEXTURE_2D);");
    }
    return code;
}
