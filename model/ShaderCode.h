#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/Look.h"

// The shading languages "Copy as GLSL" writes the look in.
enum class ShaderDialect {
    // GLSL 1.20 for an OpenGL 2.1 compatibility context: the fixed pipeline's
    // own state (gl_LightSource[1], gl_FrontMaterial, gl_Color...) as its
    // inputs, so the program replaces the fixed pipeline for the same calls.
    Glsl120,
    // GLSL 3.30 core: the same maths over explicit attributes and uniforms.
    Glsl330Core,
    // GLSL ES 3.00 (OpenGL ES 3, WebGL 2): as the core text, with precision.
    GlslEs300,
};

// What the explicit dialects call the vertex attributes: their own names,
// or those of a three.js geometry.
struct VertexAttributeNames {
    const char* Position;
    const char* Normal;
    const char* TexCoord;
};
inline constexpr VertexAttributeNames GlslAttributeNames = {"vertexPosition", "vertexNormal",
                                                            "vertexTexCoord"};
inline constexpr VertexAttributeNames ThreeJsAttributeNames = {"position", "normal", "uv"};

// The vertex shader and then the fragment shader that draw the material of
// `look` as the preview's fixed pipeline does: GL_LIGHT1's spotlight lighting
// per vertex with the colour as ambient and diffuse, two-sided, the specular
// added before the picture is modulated in, sphere-map coordinates when the
// face reflects the picture. Each shader begins with its `#version` line, so
// the text splits there; comment lines name the attributes and uniforms
// each expects, the normal the preview draws the surface with and the
// framebuffer state (depth test, glass blend, culling) to draw with. Opaque
// looks write alpha 1; glass writes its alpha for a blend that keeps the
// framebuffer's. The explicit dialects also list every uniform's value for the look,
// the matrices aside, one `//   name = value;` line each.
// The look's whole material and light: a material of its own, a directional
// light, no cone, a local viewer or one-sided lighting change the text, not
// only the values.
std::string ShaderCodeText(const Look& look, ShaderDialect dialect,
                           const VertexAttributeNames& names = GlslAttributeNames);

// One uniform of the explicit dialects with its value for a look: one value
// for a float, or a sampler's texture unit, else the vector's components.
struct ShaderUniform {
    std::string Name;
    std::vector<float> Values;
    bool Sampler = false;
    std::string Comment = {};  // what its declaration says of it
};

// The uniforms the explicit dialects' text declares and lists, in its order,
// the matrices aside: only those the look's lighting uses (a material of its
// own has ambient and diffuse in place of the colour, a directional light no
// attenuation, no cone no spot values, one-sided lighting no back values).
std::vector<ShaderUniform> ShaderUniformValues(const Look& look);

// `value` in the fewest digits that give the same single-precision value
// back, with a point or an exponent: "0.4", "118.0", "0.258819044".
std::string ShortestFloatText(float value);

// Each of `values` as ShortestFloatText writes it, `separator` between them.
std::string ShortestFloatsText(std::span<const float> values, const char* separator);
