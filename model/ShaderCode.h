#pragma once

#include <string>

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

// The vertex shader and then the fragment shader that draw the material of
// `look` as the preview's fixed pipeline does: GL_LIGHT1's spotlight lighting
// per vertex with the colour as ambient and diffuse, two-sided, the specular
// added before the picture is modulated in, sphere-map coordinates when the
// face reflects the picture. Each shader begins with its `#version` line, so
// the text splits there; comment lines name the attributes and uniforms
// each expects and the framebuffer state (depth test, glass blend) to draw
// with. The explicit dialects also list every uniform's value for the look,
// the matrices aside, one `//   name = value;` line each.
// The look's whole material and light: a material of its own, a directional
// light, no cone, a local viewer or one-sided lighting change the text, not
// only the values.
std::string ShaderCodeText(const Look& look, ShaderDialect dialect);
