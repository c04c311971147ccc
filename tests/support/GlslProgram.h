#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/GL.h"

// Shader programs built from "Copy as GLSL" texts on the current context.
// Needs OpenGL 2.0 entry points: the target defines GL_GLEXT_PROTOTYPES.

// The vertex and the fragment shader of a text whose shaders each begin at a
// `#version` line, in that order.
struct ShaderSources {
    std::string Vertex;
    std::string Fragment;
};

// Splits `text` at its `#version` lines; nothing unless there are exactly two
// and the text begins with the first.
std::optional<ShaderSources> SplitAtVersionLines(const std::string& text);

// A linked program, or 0 with the compiler's or linker's log in `log`.
// `beforeLink` runs on the attached, unlinked program.
GLuint LinkProgram(const ShaderSources& sources, std::string& log,
                   const std::function<void(GLuint)>& beforeLink = {});

// One `//   name = value;` line of the text's uniform values.
struct ListedUniform {
    std::string Name;
    std::vector<float> Values;  // one for a float or an int, else the vector's
};

// The uniform values the text lists.
std::vector<ListedUniform> ListedUniforms(const std::string& text);

// Sets the listed values on `program`, which is in use. Fails, saying why,
// when a listed uniform is not one of the program's, or one of its active
// uniforms other than `unlisted` is given no value.
bool SetListedUniforms(GLuint program, const std::vector<ListedUniform>& uniforms,
                       const std::vector<std::string>& unlisted, std::string& error);
