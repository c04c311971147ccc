#include "model/ShaderCode.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "model/SceneConstants.h"
#include "model/Shininess.h"

namespace {

// `value` as a GLSL float literal, in the fewest digits that give the same
// single-precision value back: "0.4", "118.0", "0.258819044".
std::string Number(float value)
{
    char text[32] = {};
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    std::string result = text;
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

template <size_t Count> std::string Vector(const std::array<float, Count>& v)
{
    std::string text = "vec" + std::to_string(Count) + "(";
    for (size_t i = 0; i < Count; ++i) {
        if (i > 0)
            text += ", ";
        text += Number(v[i]);
    }
    return text + ")";
}

// What the text of one look depends on.
struct Shape {
    bool Textured = false;  // the picture is modulated in
    bool Mapped = false;    // ... at sphere-map coordinates
    bool Explicit = false;  // attributes and uniforms of its own, not the fixed state
};

// The names the lighting reads its values by: the fixed pipeline's built-in
// state, or the explicit dialects' uniforms.
struct LightingNames {
    const char* Color;
    const char* SceneAmbient;
    const char* LightAmbient;
    const char* LightDiffuse;
    const char* LightSpecular;
    const char* ConstantAttenuation;
    const char* LinearAttenuation;
    const char* QuadraticAttenuation;
    const char* SpotCosCutoff;
    const char* SpotExponent;
};

constexpr LightingNames BuiltInNames = {
    "gl_Color",
    "gl_LightModel.ambient",
    "gl_LightSource[1].ambient",
    "gl_LightSource[1].diffuse",
    "gl_LightSource[1].specular",
    "gl_LightSource[1].constantAttenuation",
    "gl_LightSource[1].linearAttenuation",
    "gl_LightSource[1].quadraticAttenuation",
    "gl_LightSource[1].spotCosCutoff",
    "gl_LightSource[1].spotExponent",
};

constexpr LightingNames UniformNames = {
    "materialColor", "sceneAmbient",       "lightAmbient",       "lightDiffuse",
    "lightSpecular", "lightAttenuation.x", "lightAttenuation.y", "lightAttenuation.z",
    "spotCosCutoff", "spotExponent",
};

class Text {
public:
    void Line(const std::string& line) { text_ += line + "\n"; }
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

void WriteLitColor(Text& out, const LightingNames& n)
{
    const std::string color = n.Color;
    out.Line(
        "// The colour of one side at this vertex: the emission, the scene's ambient light and");
    out.Line("// GL_LIGHT1's ambient, diffuse and specular terms, attenuated and narrowed by the");
    out.Line("// spotlight, clamped as OpenGL clamps it. The colour is the material's ambient and");
    out.Line("// diffuse colour; the specular term is part of it, before any texture.");
    out.Line("vec4 LitColor(vec3 position, vec3 normal, vec3 light, vec3 spotAxis, vec4 emission,");
    out.Line("              vec4 specular, float shininess)");
    out.Line("{");
    out.Line("    vec3 toLight = light - position;");
    out.Line("    float lightDistance = length(toLight);");
    out.Line("    vec3 direction = toLight / lightDistance;");
    out.Line(std::string("    float attenuation = 1.0 / (") + n.ConstantAttenuation + " + " +
             n.LinearAttenuation + " * lightDistance +");
    out.Line(std::string("                               ") + n.QuadraticAttenuation +
             " * lightDistance * lightDistance);");
    out.Line("    float spotCos = dot(-direction, normalize(spotAxis));");
    out.Line(std::string("    float spot = spotCos >= ") + n.SpotCosCutoff + " ? pow(spotCos, " +
             n.SpotExponent + ") : 0.0;");
    out.Line("    float diffuse = dot(normal, direction);");
    out.Line("    // The viewer at infinity: the half vector is taken with the eye's axis.");
    out.Line(
        "    float facing = max(dot(normal, normalize(direction + vec3(0.0, 0.0, 1.0))), 0.0);");
    out.Line("    float highlight = diffuse > 0.0 && facing > 0.0 ? pow(facing, shininess) : 0.0;");
    out.Line("    vec3 lit = emission.rgb + " + color + ".rgb * " + n.SceneAmbient + ".rgb +");
    out.Line("               attenuation * spot *");
    out.Line("                   (" + color + ".rgb * " + n.LightAmbient + ".rgb +");
    out.Line("                    max(diffuse, 0.0) * " + color + ".rgb * " + n.LightDiffuse +
             ".rgb +");
    out.Line("                    highlight * specular.rgb * " + std::string(n.LightSpecular) +
             ".rgb);");
    out.Line("    return clamp(vec4(lit, " + color + ".a), 0.0, 1.0);");
    out.Line("}");
}

// The sphere-map coordinates of GL_SPHERE_MAP, from the eye's direction to
// the vertex and the normal as it is.
void WriteSphereMap(Text& out, const std::string& target, const std::string& before,
                    const std::string& after)
{
    out.Line("    // GL_SPHERE_MAP: the eye's direction reflected about the normal.");
    out.Line("    vec3 eye = normalize(eyePosition.xyz);");
    out.Line("    vec3 r = eye - 2.0 * dot(normal, eye) * normal;");
    out.Line("    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));");
    out.Line("    " + target + " = " + before + "vec2(r.x / m + 0.5, r.y / m + 0.5)" + after + ";");
}

std::string FramebufferLine(const Look& look)
{
    if (!look.Glass)
        return "// Framebuffer: opaque, not shader work: glEnable(GL_DEPTH_TEST) with "
               "glDepthFunc(GL_LEQUAL); glDisable(GL_BLEND).";
    return std::string("// Framebuffer: glass, not shader work: glDisable(GL_DEPTH_TEST); "
                       "glEnable(GL_BLEND); glBlendFunc(") +
           BlendFactorName(GlassBlendOf(look).Source) + ", " +
           BlendFactorName(GlassBlendOf(look).Destination) + "); " +
           (look.MaterialItem == PictureItem ? "the picture is added to what lies behind."
                                             : "the colour is half transparent.");
}

// The uniforms of the explicit dialects with their values for `look`.
std::vector<std::pair<std::string, std::string>> UniformValues(const Look& look, const Shape& shape)
{
    const bool picture = look.MaterialItem == PictureItem;
    const std::array<float, 4> color =
        picture
            ? std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}
            : std::array<float, 4>{ComponentFraction(look.MaterialColor.Red),
                                   ComponentFraction(look.MaterialColor.Green),
                                   ComponentFraction(look.MaterialColor.Blue), SingleColorAlpha};
    const std::array<float, 4> specular = {ComponentFraction(look.SpecularColor.Red),
                                           ComponentFraction(look.SpecularColor.Green),
                                           ComponentFraction(look.SpecularColor.Blue), 1.0f};
    const float cosCutoff =
        static_cast<float>(std::cos(static_cast<double>(SpotCutoff) * std::numbers::pi / 180.0));
    std::vector<std::pair<std::string, std::string>> values = {
        {"materialColor", Vector(color)},
        {"materialEmission", Vector(MaterialEmission)},
        {"materialSpecular", Vector(specular)},
        {"materialShininess", Number(ShininessFromTrack(look.TrackPosition))},
        {"backSpecular", Vector(BackSpecular)},
        {"backShininess", Number(BackShininess)},
        {"sceneAmbient", Vector(SceneAmbient)},
        {"lightAmbient", Vector(LightAmbient)},
        {"lightDiffuse", Vector(LightDiffuse)},
        {"lightSpecular", Vector(LightSpecular)},
        {"lightPosition", Vector(LightPosition)},
        {"spotDirection", Vector(SpotDirection)},
        {"spotCosCutoff", Number(cosCutoff)},
        {"spotExponent", Number(SpotExponent)},
        {"lightAttenuation", Vector(LightAttenuation)},
    };
    if (shape.Textured)
        values.emplace_back("materialPicture", "0");
    return values;
}

std::string VersionLine(ShaderDialect dialect)
{
    switch (dialect) {
    case ShaderDialect::Glsl120:
        return "#version 120";
    case ShaderDialect::Glsl330Core:
        return "#version 330 core";
    case ShaderDialect::GlslEs300:
        return "#version 300 es";
    }
    return "#version 120";
}

void WriteBuiltInVertexShader(Text& out, const Shape& shape)
{
    out.Line("// Vertex shader: GL_LIGHT1 lights each vertex as OpenGL's fixed pipeline does.");
    out.Line(
        std::string("// Attributes: gl_Vertex, gl_Normal (as drawn: not renormalised), gl_Color "
                    "(the material's ambient and diffuse colour)") +
        (shape.Textured && !shape.Mapped ? ", gl_MultiTexCoord0 (the picture's coordinates)."
                                         : "."));
    out.Line(std::string("// Uniforms: gl_ModelViewMatrix, gl_NormalMatrix, the projection (by "
                         "ftransform), gl_LightSource[1], gl_LightModel, gl_FrontMaterial, "
                         "gl_BackMaterial") +
             (shape.Textured ? ", gl_TextureMatrix[0]." : "."));
    out.Line("varying vec4 frontColor;  // the lit colour of a front face");
    out.Line("varying vec4 backColor;   // the lit colour of a back face: two-sided lighting");
    out.Line("");
    WriteLitColor(out, BuiltInNames);
    out.Line("");
    out.Line("void main()");
    out.Line("{");
    out.Line("    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;");
    out.Line("    // Not renormalised, as with GL_NORMALIZE off: a shorter normal dims the light.");
    out.Line("    vec3 normal = gl_NormalMatrix * gl_Normal;");
    out.Line("    // Given under the model-view matrix: already in eye coordinates.");
    out.Line("    vec3 light = gl_LightSource[1].position.xyz;");
    out.Line("    vec3 spotAxis = gl_LightSource[1].spotDirection;");
    out.Line("    frontColor = LitColor(eyePosition.xyz, normal, light, spotAxis,");
    out.Line("                          gl_FrontMaterial.emission, gl_FrontMaterial.specular,");
    out.Line("                          gl_FrontMaterial.shininess);");
    out.Line("    backColor = LitColor(eyePosition.xyz, -normal, light, spotAxis,");
    out.Line("                         gl_BackMaterial.emission, gl_BackMaterial.specular,");
    out.Line("                         gl_BackMaterial.shininess);");
    if (shape.Mapped)
        WriteSphereMap(out, "gl_TexCoord[0]", "gl_TextureMatrix[0] * vec4(",
                       ", gl_MultiTexCoord0.zw)");
    else if (shape.Textured)
        out.Line("    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;");
    out.Line("    gl_Position = ftransform();");
    out.Line("}");
}

void WriteExplicitVertexShader(Text& out, const Look& look, const Shape& shape, bool es)
{
    out.Line("// Vertex shader: GL_LIGHT1 lights each vertex as OpenGL's fixed pipeline does.");
    out.Line(std::string("// Attributes: vertexPosition (location 0, vec4, model coordinates), "
                         "vertexNormal (location 1, vec3, as drawn: not renormalised)") +
             (shape.Textured && !shape.Mapped
                  ? ", vertexTexCoord (location 2, vec2, the picture's coordinates)."
                  : "."));
    out.Line("// Uniforms: modelViewMatrix, projectionMatrix (mat4) and normalMatrix (mat3, the "
             "inverse transpose of the model-view's upper 3x3); the material and the light, "
             "with these values:");
    for (const auto& [name, value] : UniformValues(look, shape))
        out.Line(std::string("//   ").append(name).append(" = ").append(value).append(";"));
    if (es)
        out.Line("precision highp float;");
    out.Line("layout(location = 0) in vec4 vertexPosition;");
    out.Line("layout(location = 1) in vec3 vertexNormal;");
    if (shape.Textured && !shape.Mapped)
        out.Line("layout(location = 2) in vec2 vertexTexCoord;");
    out.Line("uniform mat4 modelViewMatrix;");
    out.Line("uniform mat4 projectionMatrix;");
    out.Line("uniform mat3 normalMatrix;");
    out.Line("uniform vec4 materialColor;  // ambient and diffuse");
    out.Line("uniform vec4 materialEmission;");
    out.Line("uniform vec4 materialSpecular;");
    out.Line("uniform float materialShininess;");
    out.Line("uniform vec4 backSpecular;");
    out.Line("uniform float backShininess;");
    out.Line("uniform vec4 sceneAmbient;");
    out.Line("uniform vec4 lightAmbient;");
    out.Line("uniform vec4 lightDiffuse;");
    out.Line("uniform vec4 lightSpecular;");
    out.Line("uniform vec4 lightPosition;  // model coordinates: it turns with the model");
    out.Line("uniform vec3 spotDirection;  // model coordinates");
    out.Line("uniform float spotCosCutoff;");
    out.Line("uniform float spotExponent;");
    out.Line("uniform vec3 lightAttenuation;  // constant, linear, quadratic");
    out.Line("out vec4 frontColor;  // the lit colour of a front face");
    out.Line("out vec4 backColor;   // the lit colour of a back face: two-sided lighting");
    if (shape.Textured)
        out.Line("out vec2 pictureCoord;");
    out.Line("");
    WriteLitColor(out, UniformNames);
    out.Line("");
    out.Line("void main()");
    out.Line("{");
    out.Line("    vec4 eyePosition = modelViewMatrix * vertexPosition;");
    out.Line("    // Not renormalised, as with GL_NORMALIZE off: a shorter normal dims the light.");
    out.Line("    vec3 normal = normalMatrix * vertexNormal;");
    out.Line("    vec3 light = (modelViewMatrix * lightPosition).xyz;");
    out.Line("    vec3 spotAxis = mat3(modelViewMatrix) * spotDirection;");
    out.Line(
        "    frontColor = LitColor(eyePosition.xyz, normal, light, spotAxis, materialEmission,");
    out.Line("                          materialSpecular, materialShininess);");
    out.Line(
        "    backColor = LitColor(eyePosition.xyz, -normal, light, spotAxis, materialEmission,");
    out.Line("                         backSpecular, backShininess);");
    if (shape.Mapped)
        WriteSphereMap(out, "pictureCoord", "", "");
    else if (shape.Textured)
        out.Line("    pictureCoord = vertexTexCoord;");
    out.Line("    gl_Position = projectionMatrix * eyePosition;");
    out.Line("}");
}

void WriteFragmentShader(Text& out, const Look& look, const Shape& shape, bool es)
{
    out.Line(std::string("// Fragment shader: the lit colour of the side seen") +
             (shape.Textured ? ", modulated by the picture (GL_MODULATE)." : "."));
    if (!shape.Explicit) {
        out.Line(std::string("// Inputs: frontColor, backColor") +
                 (shape.Textured ? ", gl_TexCoord[0]." : "."));
        if (shape.Textured)
            out.Line("// Uniforms: materialPicture (sampler2D, texture unit 0 by default: the "
                     "material picture).");
    } else {
        out.Line(std::string("// Inputs: frontColor, backColor") +
                 (shape.Textured ? ", pictureCoord." : "."));
        if (shape.Textured)
            out.Line("// Uniforms: materialPicture (sampler2D: the material picture's texture "
                     "unit).");
        out.Line("// Output: fragColor (location 0).");
    }
    out.Line(FramebufferLine(look));
    if (es)
        out.Line("precision highp float;");
    const char* in = shape.Explicit ? "in" : "varying";
    out.Line(std::string(in) + " vec4 frontColor;");
    out.Line(std::string(in) + " vec4 backColor;");
    if (shape.Textured) {
        if (shape.Explicit)
            out.Line("in vec2 pictureCoord;");
        out.Line("uniform sampler2D materialPicture;");
    }
    if (shape.Explicit)
        out.Line("layout(location = 0) out vec4 fragColor;");
    out.Line("");
    out.Line("void main()");
    out.Line("{");
    out.Line("    vec4 color = gl_FrontFacing ? frontColor : backColor;");
    const std::string target = shape.Explicit ? "fragColor" : "gl_FragColor";
    if (!shape.Textured)
        out.Line("    " + target + " = color;");
    else if (shape.Explicit)
        out.Line("    " + target + " = color * texture(materialPicture, pictureCoord);");
    else
        out.Line("    " + target + " = color * texture2D(materialPicture, gl_TexCoord[0].st);");
    out.Line("}");
}

}  // namespace

std::string ShaderCodeText(const Look& look, ShaderDialect dialect)
{
    Shape shape;
    // A single colour is drawn without texture; the sphere takes the picture
    // at its own coordinates, reflection or not; the face reflects it when
    // mapping is on.
    shape.Textured = look.MaterialItem == PictureItem;
    shape.Mapped = shape.Textured && look.EnvMapping && !look.SphereMode;
    shape.Explicit = dialect != ShaderDialect::Glsl120;
    const bool es = dialect == ShaderDialect::GlslEs300;

    Text out;
    out.Line(VersionLine(dialect));
    if (shape.Explicit)
        WriteExplicitVertexShader(out, look, shape, es);
    else
        WriteBuiltInVertexShader(out, shape);
    out.Line("");
    out.Line(VersionLine(dialect));
    WriteFragmentShader(out, look, shape, es);
    return out.str();
}
