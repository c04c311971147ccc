/*
 * Turns a look into the text of a vertex shader followed by a fragment shader. The material in
 * force and the look's light are first reduced to a Shape, a set of flags that picks which lines
 * are written; the numbers travel apart from it, as uniforms in the explicit dialects and as the
 * fixed pipeline's state in GLSL 1.20. The same flags steer the declarations, the lighting
 * function and the calls to it, so a flag handled in one writer has to be handled alike in the
 * others, or a shader reads a name it does not declare. The writers append to one Text, so the
 * order of their calls is the order of the program.
 */
#include "model/ShaderCode.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "model/DrawnNormal.h"
#include "model/SceneConstants.h"
#include "model/Shininess.h"

namespace {

// What the text of one look depends on.
struct Shape {
    bool Textured = false;  // the picture is modulated in
    bool Mapped = false;    // ... at sphere-map coordinates
    // Also chooses how the stages are joined: in and out variables with a declared fragColor when
    // set, varying, gl_TexCoord[0] and gl_FragColor when not.
    bool Explicit = false;  // attributes and uniforms of its own, not the fixed state
    // The form of the lighting: what of the material and the light is not
    // the preview's own changes the text, not only the values.
    bool ColorMaterial = true;  // ambient and diffuse are the current colour
    bool Directional = false;   // the light's w is 0
    bool NoCone = false;        // cut-off 180
    bool LocalViewer = false;   // the half vector taken with the direction to the eye
    bool TwoSided = true;       // back faces lit with the back material and the normal turned
    bool BackEmission = false;  // the back's emission is not the front's (explicit dialects)
};

// The names the lighting reads its values by: the fixed pipeline's built-in
// state, or the explicit dialects' uniforms.
struct LightingNames {
    // Read only under colour material. Otherwise LitColor takes ambientColor and diffuseColor as
    // parameters, and this name stays out of the text.
    const char* Color;
    const char* SceneAmbient;
    const char* LightAmbient;
    const char* LightDiffuse;
    const char* LightSpecular;
    // The three attenuation names are written only for a positional light, which is why UniformsOf
    // can leave lightAttenuation out for a directional one.
    const char* ConstantAttenuation;
    const char* LinearAttenuation;
    const char* QuadraticAttenuation;
    // A cosine, not an angle: the shader compares it with a dot product. This name and the
    // exponent are written only when there is a cone.
    const char* SpotCosCutoff;
    const char* SpotExponent;
};

// Filled by position, so the order has to follow the fields of LightingNames. The entries are all
// strings, and a swapped pair would compile here and light wrongly.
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

// The names have to match those UniformsOf adds. The three attenuation factors share one vec3,
// lightAttenuation, so they are read as its x, y and z.
constexpr LightingNames UniformNames = {
    "materialColor", "sceneAmbient",       "lightAmbient",       "lightDiffuse",
    "lightSpecular", "lightAttenuation.x", "lightAttenuation.y", "lightAttenuation.z",
    "spotCosCutoff", "spotExponent",
};

// Collects the program line by line. Callers pass lines without a line end, and a blank line is an
// empty string.
class Text {
public:
    // Adds the line end itself, so a following `#version` or other directive starts on a line of
    // its own.
    void Line(const std::string& line) { text_ += line + "\n"; }
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

// Writes the GLSL function LitColor, which main calls for the front and, when two-sided, once more
// for the back with the negated normal. Its parameter list has two forms, with and without
// ambientColor and diffuseColor, and the callers choose theirs by the same ColorMaterial flag.
// Several parameters are vec4, so a wrong order in a call would still be valid GLSL.
void WriteLitColor(Text& out, const LightingNames& n, const Shape& shape)
{
    // Under colour material the one colour is ambient and diffuse.
    const std::string ambient = shape.ColorMaterial ? n.Color : "ambientColor";
    const std::string diffuseColor = shape.ColorMaterial ? n.Color : "diffuseColor";
    out.Line(
        "// The colour of one side at this vertex: the emission, the scene's ambient light and");
    out.Line("// GL_LIGHT1's ambient, diffuse and specular terms, attenuated and narrowed by the");
    if (shape.ColorMaterial) {
        out.Line("// spotlight, clamped as OpenGL clamps it. The colour is the material's ambient "
                 "and");
        out.Line("// diffuse colour; the specular term is part of it, before any texture.");
        out.Line(
            "vec4 LitColor(vec3 position, vec3 normal, vec3 light, vec3 spotAxis, vec4 emission,");
        out.Line("              vec4 specular, float shininess)");
    } else {
        out.Line("// spotlight, clamped as OpenGL clamps it; the specular term is part of it, "
                 "before any texture.");
        out.Line("vec4 LitColor(vec3 position, vec3 normal, vec3 light, vec3 spotAxis, "
                 "vec4 ambientColor,");
        out.Line("              vec4 diffuseColor, vec4 emission, vec4 specular, float shininess)");
    }
    out.Line("{");
    // With w = 0 the xyz part is a direction, so the vertex position must not be subtracted from
    // it. The factor 1.0 keeps the sum below the same for both kinds of light.
    if (shape.Directional) {
        out.Line("    // A directional light: `light` is the direction it shines from, and no");
        out.Line("    // distance attenuates it.");
        out.Line("    vec3 direction = normalize(light);");
        out.Line("    float attenuation = 1.0;");
    } else {
        // The distance is kept because it serves twice: to make the direction a unit vector and to
        // attenuate. With factors 1, 0 and 0.25 at distance 2, the attenuation is 1 / (1 + 0 + 1)
        // = 0.5.
        out.Line("    vec3 toLight = light - position;");
        out.Line("    float lightDistance = length(toLight);");
        out.Line("    vec3 direction = toLight / lightDistance;");
        out.Line(std::string("    float attenuation = 1.0 / (") + n.ConstantAttenuation + " + " +
                 n.LinearAttenuation + " * lightDistance +");
        out.Line(std::string("                               ") + n.QuadraticAttenuation +
                 " * lightDistance * lightDistance);");
    }
    // The cone test cannot simply run with 180 degrees: the cosine of that is -1, so directions
    // behind the light would pass, and pow of a negative base is undefined in GLSL.
    if (shape.NoCone) {
        out.Line("    float spot = 1.0;  // no cone: a cut-off of 180 degrees");
    } else {
        // The direction points from the vertex to the light, so it is negated to compare it with
        // the axis the light shines along. A vertex on the axis gives 1, and a cut-off of 60
        // degrees lets through cosines of 0.5 and more.
        out.Line("    float spotCos = dot(-direction, normalize(spotAxis));");
        out.Line(std::string("    float spot = spotCos >= ") + n.SpotCosCutoff +
                 " ? pow(spotCos, " + n.SpotExponent + ") : 0.0;");
    }
    // Left unclamped here because its sign is needed for the highlight; the sum below clamps it at
    // 0.
    out.Line("    float diffuse = dot(normal, direction);");
    if (shape.LocalViewer) {
        out.Line(
            "    // The local viewer: the half vector is taken with the direction to the eye.");
        // In eye coordinates the eye is at the origin, so the negated position points from the
        // vertex to the eye.
        out.Line("    float facing = max(dot(normal, normalize(direction - normalize(position))), "
                 "0.0);");
    } else {
        out.Line("    // The viewer at infinity: the half vector is taken with the eye's axis.");
        out.Line("    float facing = max(dot(normal, normalize(direction + vec3(0.0, 0.0, 1.0))), "
                 "0.0);");
    }
    // A side turned away from the light gets no highlight, even where the half vector still faces
    // it. The test of facing also keeps pow from being called with base 0, which GLSL leaves
    // undefined for an exponent of 0.
    out.Line("    float highlight = diffuse > 0.0 && facing > 0.0 ? pow(facing, shininess) : 0.0;");
    // Emission and the scene's ambient light stand outside the product with attenuation and spot.
    // Outside the cone spot is 0, and these two terms are what remains of the colour.
    out.Line("    vec3 lit = emission.rgb + " + ambient + ".rgb * " + n.SceneAmbient + ".rgb +");
    out.Line("               attenuation * spot *");
    out.Line("                   (" + ambient + ".rgb * " + n.LightAmbient + ".rgb +");
    out.Line("                    max(diffuse, 0.0) * " + diffuseColor + ".rgb * " +
             n.LightDiffuse + ".rgb +");
    out.Line("                    highlight * specular.rgb * " + std::string(n.LightSpecular) +
             ".rgb);");
    // The alpha is the diffuse colour's own, untouched by light, attenuation or highlight. The
    // clamp is applied per vertex, before interpolation across the face; clamping in the fragment
    // shader instead would give different colours where a vertex is brighter than 1.
    out.Line("    return clamp(vec4(lit, " + diffuseColor + ".a), 0.0, 1.0);");
    out.Line("}");
}

// The sphere-map coordinates of GL_SPHERE_MAP, from the eye's direction to
// the vertex and the normal as it is.
void WriteSphereMap(Text& out, const std::string& normal, const std::string& target,
                    const std::string& before, const std::string& after)
{
    // The text relies on main having declared eyePosition before this point, and it declares eye,
    // r and m, so it can be written once per main. `before` and `after` wrap the coordinates: the
    // built-in shader completes them to a vec4 for the texture matrix, the explicit one passes
    // empty strings.
    out.Line("    // GL_SPHERE_MAP: the eye's direction reflected about the normal.");
    out.Line("    vec3 eye = normalize(eyePosition.xyz);");
    out.Line("    vec3 r = eye - 2.0 * dot(" + normal + ", eye) * " + normal + ";");
    // The usual sphere-map divisor. For a normal of (0, 0, 1) seen along (0, 0, -1), r is (0, 0,
    // 1) and m is 2 * sqrt(4) = 4, so the coordinates are (0.5, 0.5), the middle of the picture.
    out.Line("    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));");
    out.Line("    " + target + " = " + before + "vec2(r.x / m + 0.5, r.y / m + 0.5)" + after + ";");
}

// A blend factor as WebGL names it: GL_SRC_ALPHA is gl.SRC_ALPHA.
std::string WebGLName(const char* name)
{
    // Drops the first three characters without looking at them, so the name has to begin with GL_.
    return std::string("gl.") + (name + 3);
}

// The framebuffer state the look is drawn with, which is no work of the
// shaders: the depth test, the glass blend and the face culling. Glass blends
// the colour only: the framebuffer's alpha stays as it was (the preview's
// view is opaque, and a browser composites a canvas with the page by its
// alpha).
void WriteFramebufferLines(Text& out, const Look& look, bool es)
{
    // Taken from the look, so that the comment names the factors in use; they enter the text only
    // for glass.
    const std::string source = BlendFactorName(GlassBlendOf(look).Source);
    const std::string destination = BlendFactorName(GlassBlendOf(look).Destination);
    if (!look.Glass) {
        out.Line("// Framebuffer: opaque, not shader work: glEnable(GL_DEPTH_TEST) with "
                 "glDepthFunc(GL_LEQUAL); glDisable(GL_BLEND). The shader writes alpha 1.");
        if (es)
            out.Line("// WebGL 2: gl.enable(gl.DEPTH_TEST); gl.depthFunc(gl.LEQUAL); "
                     "gl.disable(gl.BLEND).");
    } else {
        // The colour uses the look's factors, while the alpha pair GL_ZERO, GL_ONE multiplies the
        // incoming alpha by 0 and the stored one by 1. That is how the framebuffer's alpha
        // survives.
        out.Line("// Framebuffer: glass, not shader work: glDisable(GL_DEPTH_TEST); "
                 "glEnable(GL_BLEND); glBlendFuncSeparate(" +
                 source + ", " + destination + ", GL_ZERO, GL_ONE); " +
                 (look.MaterialItem == PictureItem ? "the picture is added to what lies behind"
                                                   : "the colour is half transparent") +
                 ", and the framebuffer's alpha is kept.");
        if (es)
            out.Line("// WebGL 2: gl.disable(gl.DEPTH_TEST); gl.enable(gl.BLEND); "
                     "gl.blendFuncSeparate(" +
                     WebGLName(source.c_str()) + ", " + WebGLName(destination.c_str()) +
                     ", gl.ZERO, gl.ONE).");
    }
    // Tested before the light model: once back faces are culled, it makes no difference to the
    // picture how they would be lit.
    if (look.View3D)
        out.Line("// Faces: glEnable(GL_CULL_FACE) with glCullFace(GL_BACK) and "
                 "glFrontFace(GL_CCW): back faces are not drawn.");
    else if (look.Light.Model.TwoSided)
        out.Line("// Faces: glDisable(GL_CULL_FACE): both sides are drawn, the back one lit "
                 "as the back material.");
    else
        out.Line("// Faces: glDisable(GL_CULL_FACE): both sides are drawn, the back one lit "
                 "as the front (one-sided lighting).");
}

// A uniform's value as GLSL writes it: "0.4", "vec4(0.4, 0.4, 0.4, 1.0)",
// a sampler's unit as an int.
std::string GlslValue(const ShaderUniform& uniform)
{
    // Tested first, because a sampler also holds a single value and would otherwise be written as
    // a float, "0.0" in place of "0". Values must not be empty in either case.
    if (uniform.Sampler)
        return std::to_string(static_cast<int>(uniform.Values.front()));
    if (uniform.Values.size() == 1)
        return ShortestFloatText(uniform.Values.front());
    // The vector's size comes from the number of values, so three of them give "vec3(1.0, 0.0,
    // 0.0)".
    return "vec" + std::to_string(uniform.Values.size()) + "(" +
           ShortestFloatsText(uniform.Values, ", ") + ")";
}

// A uniform's GLSL type: float, vec3, vec4 or sampler2D.
std::string GlslType(const ShaderUniform& uniform)
{
    // Keeps to the same order of tests as GlslValue, so that the declared type and the listed
    // value agree.
    if (uniform.Sampler)
        return "sampler2D";
    if (uniform.Values.size() == 1)
        return "float";
    return "vec" + std::to_string(uniform.Values.size());
}

// What the text of `look` depends on, in `dialect`.
Shape ShapeOf(const Look& look, const SurfaceMaterial& material, ShaderDialect dialect)
{
    const SceneLight& light = look.Light;
    Shape shape;
    // A single colour is drawn without texture; the sphere takes the picture
    // at its own coordinates, reflection or not; the face reflects it when
    // mapping is on.
    shape.Textured = look.MaterialItem == PictureItem;
    // Mapped implies Textured. The writers count on this when they test Mapped first and take
    // Textured alone to mean the picture's own coordinates.
    shape.Mapped = shape.Textured && look.EnvMapping && !look.SphereMode;
    shape.Explicit = dialect != ShaderDialect::Glsl120;
    shape.ColorMaterial = material.ColorMaterial;
    shape.Directional = light.Light.IsDirectional();
    // An exact comparison: 180 is a marker, not the end of a range. A cut-off of 90 still counts
    // as a cone and keeps its spot uniforms.
    shape.NoCone = light.Light.Cutoff == NoSpotCutoff;
    shape.LocalViewer = light.Model.LocalViewer;
    shape.TwoSided = light.Model.TwoSided;
    // Compared whatever the light model says; it has an effect on the text only when the back is
    // lit by a call of its own.
    shape.BackEmission = material.Back.Emission != material.Front.Emission;
    return shape;
}

// The uniforms of the explicit dialects the text uses (the compiler drops the
// others), with their values for `look`, drawn with `material` (in force).
std::vector<ShaderUniform> UniformsOf(const Look& look, const SurfaceMaterial& material,
                                      const Shape& shape)
{
    // The picture is drawn with white, so that the light alone scales it when it is modulated in.
    // A single colour brings its own components and the alpha the glass blend needs.
    const bool picture = look.MaterialItem == PictureItem;
    const std::array<float, 4> color =
        picture
            ? std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}
            : std::array<float, 4>{ComponentFraction(look.MaterialColor.Red),
                                   ComponentFraction(look.MaterialColor.Green),
                                   ComponentFraction(look.MaterialColor.Blue), SingleColorAlpha};
    const SceneLight& light = look.Light;
    const SpotLight& spot = light.Light;
    // Worked out in double and then rounded to float, the precision of the uniform. A cut-off of
    // 60 degrees gives 0.5.
    const float cosCutoff =
        static_cast<float>(std::cos(static_cast<double>(spot.Cutoff) * std::numbers::pi / 180.0));
    std::vector<ShaderUniform> uniforms;
    // Copies the values into a vector, so the list does not depend on the look or material after
    // the return. The number of values later decides the GLSL type, vec3 or vec4.
    const auto add = [&uniforms](std::string name, const auto& values, std::string comment = {}) {
        uniforms.push_back({std::move(name), std::vector<float>(values.begin(), values.end()),
                            false, std::move(comment)});
    };
    const auto one = [&uniforms](std::string name, float value) {
        uniforms.push_back({std::move(name), {value}});
    };
    // The two cases exclude each other, matching the two parameter lists of LitColor.
    if (shape.ColorMaterial) {
        add("materialColor", color, "ambient and diffuse");
    } else {
        add("materialAmbient", material.Front.Ambient);
        add("materialDiffuse", material.Front.Diffuse);
    }
    add("materialEmission", material.Front.Emission);
    add("materialSpecular", material.Front.Specular);
    one("materialShininess", material.Front.Shininess);
    // One-sided, the back is lit as the front.
    if (shape.TwoSided) {
        // These are added even when they equal the front's values, because the two-sided call
        // reads them by their own names. Emission differs: it gets a back uniform only when the
        // sides disagree.
        add("backSpecular", material.Back.Specular);
        one("backShininess", material.Back.Shininess);
        if (!shape.ColorMaterial) {
            add("backAmbient", material.Back.Ambient);
            add("backDiffuse", material.Back.Diffuse);
        }
        if (shape.BackEmission)
            add("backEmission", material.Back.Emission);
    }
    add("sceneAmbient", light.Model.GlobalAmbient);
    add("lightAmbient", spot.Ambient);
    add("lightDiffuse", spot.Diffuse);
    add("lightSpecular", spot.Specular);
    add("lightPosition", spot.Position, "model coordinates: it turns with the model");
    // Without a cone neither LitColor nor main names these three, so they are left out together.
    if (!shape.NoCone) {
        add("spotDirection", spot.Direction, "model coordinates");
        one("spotCosCutoff", cosCutoff);
        one("spotExponent", spot.Exponent);
    }
    if (!shape.Directional)
        add("lightAttenuation", spot.Attenuation, "constant, linear, quadratic");
    if (shape.Textured)
        uniforms.push_back({"materialPicture", {0.0f}, true});
    // The order built up here is the order of both the value list and the declarations in the
    // shader.
    return uniforms;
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
    // Reached only by a value outside the enumerators; it gives the function a result in that case
    // too.
    return "#version 120";
}

// The GLSL 1.20 form, which takes matrices, light and material from the fixed pipeline's state and
// so lists no values. `look` serves only to word the comment on the normal; the code itself
// follows from `shape`.
void WriteBuiltInVertexShader(Text& out, const Look& look, const Shape& shape)
{
    out.Line("// Vertex shader: GL_LIGHT1 lights each vertex as OpenGL's fixed pipeline does.");
    out.Line(std::string("// Attributes: gl_Vertex, gl_Normal (not renormalised: the preview "
                         "draws ") +
             DrawnNormalText(look) + ")" +
             (shape.ColorMaterial ? ", gl_Color (the material's ambient and diffuse colour)" : "") +
             (shape.Textured && !shape.Mapped ? ", gl_MultiTexCoord0 (the picture's coordinates)."
                                              : "."));
    out.Line(std::string("// Uniforms: gl_ModelViewMatrix, gl_NormalMatrix, the projection (by "
                         "ftransform), gl_LightSource[1], gl_LightModel, gl_FrontMaterial, "
                         "gl_BackMaterial") +
             (shape.Textured ? ", gl_TextureMatrix[0]." : "."));
    out.Line("varying vec4 frontColor;  // the lit colour of a front face");
    out.Line("varying vec4 backColor;   // the lit colour of a back face: two-sided lighting");
    out.Line("");
    WriteLitColor(out, BuiltInNames, shape);
    out.Line("");
    out.Line("void main()");
    out.Line("{");
    out.Line("    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;");
    out.Line("    // Not renormalised, as with GL_NORMALIZE off: a shorter normal dims the light.");
    out.Line("    vec3 normal = gl_NormalMatrix * gl_Normal;");
    out.Line("    // Given under the model-view matrix: already in eye coordinates.");
    out.Line("    vec3 light = gl_LightSource[1].position.xyz;");
    out.Line("    vec3 spotAxis = gl_LightSource[1].spotDirection;");
    if (shape.ColorMaterial) {
        out.Line("    frontColor = LitColor(eyePosition.xyz, normal, light, spotAxis,");
        out.Line("                          gl_FrontMaterial.emission, gl_FrontMaterial.specular,");
        out.Line("                          gl_FrontMaterial.shininess);");
    } else {
        out.Line("    frontColor = LitColor(eyePosition.xyz, normal, light, spotAxis, "
                 "gl_FrontMaterial.ambient,");
        out.Line("                          gl_FrontMaterial.diffuse, gl_FrontMaterial.emission,");
        out.Line(
            "                          gl_FrontMaterial.specular, gl_FrontMaterial.shininess);");
    }
    // backColor is written in one-sided lighting too, because the fragment shader reads it for
    // back faces in every shape.
    if (!shape.TwoSided) {
        out.Line("    // One-sided: a back face is lit as the front, with the front's normal.");
        out.Line("    backColor = frontColor;");
    } else if (shape.ColorMaterial) {
        // The negated normal turns the lighting round: where the front has a diffuse term of 0.6,
        // the back gets -0.6, clamped to 0, and no highlight.
        out.Line("    backColor = LitColor(eyePosition.xyz, -normal, light, spotAxis,");
        out.Line("                         gl_BackMaterial.emission, gl_BackMaterial.specular,");
        out.Line("                         gl_BackMaterial.shininess);");
    } else {
        out.Line("    backColor = LitColor(eyePosition.xyz, -normal, light, spotAxis, "
                 "gl_BackMaterial.ambient,");
        out.Line("                         gl_BackMaterial.diffuse, gl_BackMaterial.emission,");
        out.Line("                         gl_BackMaterial.specular, gl_BackMaterial.shininess);");
    }
    // Mapped has to be tested before Textured, since a mapped look is textured as well and would
    // otherwise get the plain coordinates.
    if (shape.Mapped)
        WriteSphereMap(out, "normal", "gl_TexCoord[0]", "gl_TextureMatrix[0] * vec4(",
                       ", gl_MultiTexCoord0.zw)");
    else if (shape.Textured)
        out.Line("    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;");
    // ftransform yields the very position the fixed pipeline computes, so depths match those of
    // geometry drawn without the shader.
    out.Line("    gl_Position = ftransform();");
    out.Line("}");
}

// The form for GLSL 3.30 core and ES 3.00, where each input is declared. `uniforms` has to come
// from UniformsOf with the same `shape`, because the lighting written below reads those names
// without checking that they are in the list.
void WriteExplicitVertexShader(Text& out, const Look& look,
                               const std::vector<ShaderUniform>& uniforms, const Shape& shape,
                               bool es, const VertexAttributeNames& names)
{
    const std::string position = names.Position;
    const std::string normal = names.Normal;
    const std::string texCoord = names.TexCoord;
    out.Line("// Vertex shader: GL_LIGHT1 lights each vertex as OpenGL's fixed pipeline does.");
    out.Line("// Attributes: " + position + " (location 0, vec4, model coordinates), " + normal +
             " (location 1, vec3, not renormalised: the preview draws " + DrawnNormalText(look) +
             ")" +
             (shape.Textured && !shape.Mapped
                  ? ", " + texCoord + " (location 2, vec2, the picture's coordinates)."
                  : "."));
    out.Line("// Uniforms: modelViewMatrix, projectionMatrix (mat4) and normalMatrix (mat3, the "
             "inverse transpose of the model-view's upper 3x3); the material and the light, "
             "with these values:");
    // The sampler is listed here with its texture unit although its declaration stands in the
    // fragment shader, so this one list covers the whole program.
    for (const ShaderUniform& uniform : uniforms)
        out.Line("//   " + uniform.Name + " = " + GlslValue(uniform) + ";");
    // Has to come before the first declaration that uses floats.
    if (es)
        out.Line("precision highp float;");
    out.Line("layout(location = 0) in vec4 " + position + ";");
    out.Line("layout(location = 1) in vec3 " + normal + ";");
    // A mapped look computes its coordinates from the normal, so it asks the geometry for no
    // texture coordinates.
    if (shape.Textured && !shape.Mapped)
        out.Line("layout(location = 2) in vec2 " + texCoord + ";");
    out.Line("uniform mat4 modelViewMatrix;");
    out.Line("uniform mat4 projectionMatrix;");
    out.Line("uniform mat3 normalMatrix;");
    // The picture is the fragment shader's.
    for (const ShaderUniform& uniform : uniforms)
        if (!uniform.Sampler)
            out.Line("uniform " + GlslType(uniform) + " " + uniform.Name + ";" +
                     (uniform.Comment.empty() ? "" : "  // " + uniform.Comment));
    out.Line("out vec4 frontColor;  // the lit colour of a front face");
    out.Line("out vec4 backColor;   // the lit colour of a back face: two-sided lighting");
    // Needed for mapped and unmapped pictures alike. The name and type have to match the fragment
    // shader's input, or the program does not link.
    if (shape.Textured)
        out.Line("out vec2 pictureCoord;");
    out.Line("");
    WriteLitColor(out, UniformNames, shape);
    out.Line("");
    out.Line("void main()");
    out.Line("{");
    out.Line("    vec4 eyePosition = modelViewMatrix * " + position + ";");
    out.Line("    // Not renormalised, as with GL_NORMALIZE off: a shorter normal dims the light.");
    out.Line("    vec3 eyeNormal = normalMatrix * " + normal + ";");
    // The w of lightPosition does the sorting: 1 applies the matrix's translation to a point, 0
    // drops it and leaves a turned direction. LitColor expects exactly that.
    out.Line("    vec3 light = (modelViewMatrix * lightPosition).xyz;");
    // LitColor takes a spotAxis in every shape, so a constant stands in when spotDirection is not
    // declared. With a cone, the mat3 turns the axis without moving it.
    if (shape.NoCone)
        out.Line("    vec3 spotAxis = vec3(0.0, 0.0, -1.0);  // no cone: not used");
    else
        out.Line("    vec3 spotAxis = mat3(modelViewMatrix) * spotDirection;");
    // Has to agree with UniformsOf, which declares backEmission only when the sides differ;
    // otherwise the front's emission serves both.
    const std::string backEmission = shape.BackEmission ? "backEmission" : "materialEmission";
    if (shape.ColorMaterial) {
        out.Line("    frontColor = LitColor(eyePosition.xyz, eyeNormal, light, spotAxis, "
                 "materialEmission,");
        out.Line("                          materialSpecular, materialShininess);");
    } else {
        out.Line("    frontColor = LitColor(eyePosition.xyz, eyeNormal, light, spotAxis, "
                 "materialAmbient,");
        out.Line("                          materialDiffuse, materialEmission, materialSpecular,");
        out.Line("                          materialShininess);");
    }
    if (!shape.TwoSided) {
        out.Line("    // One-sided: a back face is lit as the front, with the front's normal.");
        out.Line("    backColor = frontColor;");
    } else if (shape.ColorMaterial) {
        out.Line("    backColor = LitColor(eyePosition.xyz, -eyeNormal, light, spotAxis, " +
                 backEmission + ",");
        out.Line("                         backSpecular, backShininess);");
    } else {
        out.Line(
            "    backColor = LitColor(eyePosition.xyz, -eyeNormal, light, spotAxis, backAmbient,");
        out.Line("                         backDiffuse, " + backEmission +
                 ", backSpecular, backShininess);");
    }
    if (shape.Mapped)
        WriteSphereMap(out, "eyeNormal", "pictureCoord", "", "");
    else if (shape.Textured)
        out.Line("    pictureCoord = " + texCoord + ";");
    // Reuses the eye position the lighting was computed from, so the model-view matrix is applied
    // once.
    out.Line("    gl_Position = projectionMatrix * eyePosition;");
    out.Line("}");
}

void WriteFragmentShader(Text& out, const Look& look, const Shape& shape, bool es)
{
    out.Line(std::string("// Fragment shader: the lit colour of the side seen") +
             (shape.Textured ? ", modulated by the picture (GL_MODULATE)." : "."));
    // The two forms differ in where the picture's coordinates arrive and in whether the output has
    // a name to document.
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
    WriteFramebufferLines(out, look, es);
    // GLSL ES gives floats in a fragment shader no default precision, so the declarations below
    // would not compile without this line.
    if (es)
        out.Line("precision highp float;");
    // The names after this keyword must stay those the vertex shader writes; the two stages are
    // joined by name.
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
    // Both colours arrive interpolated, and the choice is made per fragment because a vertex does
    // not know which side of its face is seen.
    out.Line("    vec4 color = gl_FrontFacing ? frontColor : backColor;");
    const std::string target = shape.Explicit ? "fragColor" : "gl_FragColor";
    std::string shaded = "color";
    // The product includes the alpha, so glass with a picture gets the lit alpha times the
    // picture's.
    if (shape.Textured && shape.Explicit)
        shaded = "color * texture(materialPicture, pictureCoord)";
    else if (shape.Textured)
        shaded = "color * texture2D(materialPicture, gl_TexCoord[0].st)";
    if (look.Glass) {
        out.Line("    // Glass: the alpha is the blend's source alpha.");
        out.Line("    " + target + " = " + shaded + ";");
    } else {
        out.Line("    // Opaque: alpha 1, whatever the colour's (the single colour's 0.5 is for "
                 "glass).");
        out.Line("    " + target + " = vec4((" + shaded + ").rgb, 1.0);");
    }
    out.Line("}");
}

}  // namespace

// Tries six to nine significant digits and stops at the first text that reads back as the same
// float. Nine digits are enough for any finite single-precision value, so the last try is exact
// for those.
std::string ShortestFloatText(float value)
{
    char text[32] = {};
    for (int digits = 6; digits <= 9; ++digits) {
        // The g format drops trailing zeros, which is why starting at six digits still gives "0.4"
        // and not "0.400000".
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    std::string result = text;
    // Without a point or an exponent GLSL would read an integer: 118 prints as "118" and becomes
    // "118.0", while "1e+10" is left as it is.
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string ShortestFloatsText(std::span<const float> values, const char* separator)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        // The separator goes before each value but the first, so an empty span gives an empty
        // string and a single value stands alone.
        if (i > 0)
            text += separator;
        text += ShortestFloatText(values[i]);
    }
    return text;
}

std::vector<ShaderUniform> ShaderUniformValues(const Look& look)
{
    const SurfaceMaterial material = MaterialInForce(look);
    // UniformsOf does not look at the Explicit flag, so the result for 3.30 core holds for ES 3.00
    // as well.
    return UniformsOf(look, material, ShapeOf(look, material, ShaderDialect::Glsl330Core));
}

std::string ShaderCodeText(const Look& look, ShaderDialect dialect,
                           const VertexAttributeNames& names)
{
    // Fetched once and passed on, so the flags and the uniform values come from the same material.
    const SurfaceMaterial material = MaterialInForce(look);
    const Shape shape = ShapeOf(look, material, dialect);
    const bool es = dialect == ShaderDialect::GlslEs300;

    Text out;
    // The version has to come first: GLSL ES 3.00 allows not even a comment before it. The line on
    // the model therefore follows it.
    out.Line(VersionLine(dialect));
    if (const std::string model = CopiedWithModelText(look.Model); !model.empty())
        out.Line("// " + model);
    if (shape.Explicit)
        WriteExplicitVertexShader(out, look, UniformsOf(look, material, shape), shape, es, names);
    else
        WriteBuiltInVertexShader(out, look, shape);
    out.Line("");
    // The second version line starts the fragment shader and is the mark at which the text is
    // split.
    out.Line(VersionLine(dialect));
    WriteFragmentShader(out, look, shape, es);
    // Returned by value: str() refers to the local Text, which ends with this function.
    return out.str();
}
