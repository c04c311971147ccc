/*
 * Builds the text of a JavaScript module by appending lines to one string in output order: leading
 * comments, the import, two shader literals, then the createMaterial function. The shaders arrive
 * from ShaderCodeText as one string, which is cut in two and escaped for backtick literals, while
 * uniforms and blend factors are turned into three.js expressions. The look decides the parts that
 * vary: whether the function takes a picture, which sides are drawn, and whether the state is that
 * of glass or of an opaque surface.
 */
#include "model/ThreeJsCode.h"

#include <string_view>

#include "model/DrawnNormal.h"
#include "model/ShaderCode.h"

namespace {

// The ES text's two shaders without their `#version` lines: three.js writes
// its own first (glslVersion: THREE.GLSL3) and then #defines of its own, so
// a version line of the shader's would come too late.
struct Shaders {
    std::string Vertex;
    std::string Fragment;
};

// Relies on the layout of `text`: it must begin with one version line, which is skipped by its
// length, and the fragment shader must begin with the second, where the text is cut.
Shaders WithoutVersionLines(const std::string& text)
{
    constexpr std::string_view version = "#version 300 es\n";
    // The search starts just past the first version line, so it finds the fragment shader's and
    // not the vertex shader's own.
    const size_t second = text.find(version, version.size());
    return {text.substr(version.size(), second - version.size()),
            text.substr(second + version.size())};
}

// `text` as a JavaScript template literal: its backslashes, backticks (the
// shaders' comments quote names in them) and `${` escaped.
std::string TemplateLiteral(const std::string& text)
{
    std::string literal = "`";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone `$` stays as it is, since only `${` starts a substitution: `$a` is copied, `${a}`
        // becomes `\${a}`. The length is tested before text[i + 1] is read, so a `$` at the very
        // end is copied too.
        if (c == '\\' || c == '`' || (c == '$' && i + 1 < text.size() && text[i + 1] == '{'))
            literal += '\\';
        literal += c;
    }
    return literal + "`";
}

// A uniform's value as three.js takes it.
std::string ThreeJsValue(const ShaderUniform& uniform)
{
    // A bare identifier, not a quoted string: it refers to createMaterial's parameter of that
    // name.
    if (uniform.Sampler)
        return "picture";
    if (uniform.Values.size() == 1)
        return ShortestFloatText(uniform.Values.front());
    // The count of values becomes part of the class name, so three values give `new
    // THREE.Vector3(a, b, c)`. three.js has Vector2, Vector3 and Vector4, so the count must be 2,
    // 3 or 4 here.
    return "new THREE.Vector" + std::to_string(uniform.Values.size()) + "(" +
           ShortestFloatsText(uniform.Values, ", ") + ")";
}

// A blend factor as three.js names it.
const char* ThreeJsFactor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::One:
        return "THREE.OneFactor";
    case BlendFactor::SourceAlpha:
        return "THREE.SrcAlphaFactor";
    case BlendFactor::OneMinusSourceAlpha:
        return "THREE.OneMinusSrcAlphaFactor";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new factor is not handled.
    return "THREE.OneFactor";
}

}  // namespace

std::string ThreeJsModuleText(const Look& look)
{
    // Decides the parameter in the usage example, the signature and the sampler set-up alike;
    // these have to agree or the module would name an undefined `picture`.
    const bool picture = look.MaterialItem == PictureItem;
    // This dialect has to match both the version line that WithoutVersionLines looks for and the
    // GLSL3 setting written below.
    const Shaders shaders =
        WithoutVersionLines(ShaderCodeText(look, ShaderDialect::GlslEs300, ThreeJsAttributeNames));
    std::string code;
    // Ends the line itself, so the texts passed in carry no final newline.
    auto line = [&code](const std::string& text) { code += text + "\n"; };

    line("// The material of the look for three.js (checked with three.js " +
         std::string(ThreeJsCheckedVersion) + ", WebGL 2), as an ES module:");
    line("//   import { createMaterial } from './material.js';");
    line(std::string("//   const mesh = new THREE.Mesh(geometry, createMaterial(") +
         (picture ? "picture" : "") + "));");
    line("// The geometry needs `position`, `normal` and `uv` attributes; the preview draws the "
         "normals as " +
         DrawnNormalText(look) + " (not renormalised).");
    line("// The light is fixed to the model: lightPosition and spotDirection are in model "
         "coordinates, so the light turns with the mesh.");
    if (picture)
        line("// `picture` is a THREE.Texture of the material picture (new THREE.TextureLoader()"
             ".load(...)); leave its colorSpace as it is (THREE.NoColorSpace), so its texels "
             "reach the shader as they are in the file.");
    line("// RawShaderMaterial: three.js adds only its #version line and two #defines, so the "
         "shaders are the GLSL ES 3.00 text as it is, with three.js's attribute names; it fills "
         "modelViewMatrix, projectionMatrix and normalMatrix by the same names.");
    line("import * as THREE from 'three';");
    line("");
    // The two constants' names are fixed: the material below takes them through the shorthand
    // properties `vertexShader` and `fragmentShader`.
    line("const vertexShader = " + TemplateLiteral(shaders.Vertex) + ";");
    line("");
    line("const fragmentShader = " + TemplateLiteral(shaders.Fragment) + ";");
    line("");
    line(std::string("export function createMaterial(") + (picture ? "picture" : "") + ") {");
    if (picture) {
        line("    // As the preview samples it: repeating, trilinear with mipmaps.");
        line("    picture.wrapS = THREE.RepeatWrapping;");
        line("    picture.wrapT = THREE.RepeatWrapping;");
        line("    picture.minFilter = THREE.LinearMipmapLinearFilter;");
        line("    picture.magFilter = THREE.LinearFilter;");
        line("    picture.generateMipmaps = true;");
        // Makes three.js upload the picture with the settings above, even if the texture was
        // already uploaded with others.
        line("    picture.needsUpdate = true;");
    }
    line("    return new THREE.RawShaderMaterial({");
    line("        glslVersion: THREE.GLSL3,");
    line("        vertexShader,");
    line("        fragmentShader,");
    line("        uniforms: {");
    // The names have to be those the shader text declares; both are made from the same look.
    for (const ShaderUniform& uniform : ShaderUniformValues(look))
        line("            " + uniform.Name + ": { value: " + ThreeJsValue(uniform) + " },");
    line("        },");
    line(std::string("        // ") +
         (look.View3D ? "The 3D view: back faces are not drawn."
                      : "The 2D view: both sides are drawn, the back one lit as the back "
                        "material."));
    line(std::string("        side: ") + (look.View3D ? "THREE.FrontSide," : "THREE.DoubleSide,"));
    if (look.Glass) {
        line(std::string("        // Glass: no depth test; ") +
             (picture ? "the picture is added to what lies behind"
                      : "the colour is half transparent") +
             ", and the canvas keeps its alpha (three.js's canvas has one).");
        // Puts the mesh after the opaque ones in three.js's draw order, so what lies behind the
        // glass is already in the frame when it blends.
        line("        transparent: true,");
        line("        depthTest: false,");
        line("        depthWrite: false,");
        // three.js reads the equations and factors that follow only under CustomBlending.
        line("        blending: THREE.CustomBlending,");
        line("        blendEquation: THREE.AddEquation,");
        line(std::string("        blendSrc: ") + ThreeJsFactor(GlassBlendOf(look).Source) + ",");
        line(std::string("        blendDst: ") + ThreeJsFactor(GlassBlendOf(look).Destination) +
             ",");
        line("        blendEquationAlpha: THREE.AddEquation,");
        // The new alpha is 0 * source + 1 * destination, so it stays what it was. Left out, the
        // alpha factors would fall back to the colour's.
        line("        blendSrcAlpha: THREE.ZeroFactor,");
        line("        blendDstAlpha: THREE.OneFactor,");
    } else {
        line("        // Opaque: the shader writes alpha 1.");
        line("        depthTest: true,");
        line("        depthWrite: true,");
        line("        depthFunc: THREE.LessEqualDepth,");
        line("        blending: THREE.NoBlending,");
    }
    line("    });");
    line("}");
    return code;
}
