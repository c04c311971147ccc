/*
 * Builds GL programs from GLSL text and fills their uniforms from values listed in that text's
 * comments. SplitAtVersionLines parts the text into two shaders, LinkProgram compiles and links
 * them, ListedUniforms reads the listed values, and SetListedUniforms hands them to the program. A
 * context must be current for the GL calls, and since glUniform calls act on the program in use,
 * glUseProgram has to come between linking and setting.
 */
#include "tests/support/GlslProgram.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

// Gives the shader's name, or 0 with the compiler's message in `log`. A shader that fails is
// deleted here, so the caller has nothing to free; on success `log` is left as it was.
GLuint CompileShader(GLenum kind, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        std::vector<char> info(4096);
        glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
        log = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
              info.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::optional<ShaderSources> SplitAtVersionLines(const std::string& text)
{
    std::vector<size_t> starts;
    // Only a #version that opens a line counts, so one mentioned further along in a comment is
    // passed over. The search moves on by 8, the length of "#version".
    for (size_t at = 0; (at = text.find("#version", at)) != std::string::npos; at += 8)
        if (at == 0 || text[at - 1] == '\n')
            starts.push_back(at);
    // With starts at 0 and 120 the shaders are characters 0 to 119 and the rest. Text ahead of the
    // first #version, or any number of shaders but two, is refused.
    if (starts.size() != 2 || starts[0] != 0)
        return std::nullopt;
    return ShaderSources{text.substr(0, starts[1]), text.substr(starts[1])};
}

GLuint LinkProgram(const ShaderSources& sources, std::string& log,
                   const std::function<void(GLuint)>& beforeLink)
{
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, sources.Vertex, log);
    if (vertex == 0)
        return 0;
    // An empty fragment source is allowed and makes a program of the vertex shader alone. A 0 here
    // can thus mean absent as well as failed, which is why the next test looks at the source
    // again.
    const GLuint fragment =
        sources.Fragment.empty() ? 0 : CompileShader(GL_FRAGMENT_SHADER, sources.Fragment, log);
    if (fragment == 0 && !sources.Fragment.empty()) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    if (fragment != 0)
        glAttachShader(program, fragment);
    // The place for settings that take effect only at linking, such as attribute locations.
    if (beforeLink)
        beforeLink(program);
    glLinkProgram(program);
    // An attached shader is only marked by this and goes away with the program, so whoever deletes
    // the program frees the shaders too.
    glDeleteShader(vertex);
    if (fragment != 0)
        glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::vector<char> info(4096);
        glGetProgramInfoLog(program, static_cast<GLsizei>(info.size()), nullptr, info.data());
        log = std::string("link: ") + info.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Picks out lines of one fixed shape and silently skips all others. "//   tint = vec4(1, 0, 0,
// 1);" gives the name tint and the values 1, 0, 0, 1.
std::vector<ListedUniform> ListedUniforms(const std::string& text)
{
    const std::string lead = "//   ";
    std::vector<ListedUniform> uniforms;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // "//   name = value;"
        if (line.rfind(lead, 0) != 0 || line.empty() || line.back() != ';')
            continue;
        const size_t equals = line.find(" = ", lead.size());
        if (equals == std::string::npos)
            continue;
        ListedUniform uniform{line.substr(lead.size(), equals - lead.size()), {}};
        // Keeps out prose that happens to contain " = ": a name with a space or punctuation in it
        // is no uniform.
        if (uniform.Name.empty() ||
            !std::all_of(uniform.Name.begin(), uniform.Name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
            }))
            continue;
        // The 4 stands for " = " and the closing semicolon. In "//   gain = 0.5;" `equals` is 9
        // and the length 16, which leaves 16 - 9 - 4 = 3 characters from position 12: "0.5".
        std::string value = line.substr(equals + 3, line.size() - equals - 4);
        // "vec4(0.4, ...)": the numbers between the parentheses.
        if (const size_t open = value.find('('); open != std::string::npos) {
            if (value.back() != ')')
                continue;
            value = value.substr(open + 1, value.size() - open - 2);
        }
        std::istringstream numbers(value);
        // std::stof skips the blank after a comma but throws on text that does not start with a
        // number, so listed values have to be numerals.
        for (std::string number; std::getline(numbers, number, ',');)
            uniform.Values.push_back(std::stof(number));
        uniforms.push_back(uniform);
    }
    return uniforms;
}

// Checks both ways: each listed uniform must exist in the program, and each active one must be
// listed or excused through `unlisted`. It stops at the first mismatch with the reason in `error`,
// and uniforms set before that keep their new values.
bool SetListedUniforms(GLuint program, const std::vector<ListedUniform>& uniforms,
                       const std::vector<std::string>& unlisted, std::string& error)
{
    std::set<std::string> given;
    for (const ListedUniform& uniform : uniforms) {
        const GLint location = glGetUniformLocation(program, uniform.Name.c_str());
        // The location is also -1 for a uniform that is declared but that the linker dropped as
        // unused.
        if (location < 0) {
            error = "listed uniform " + uniform.Name + " is not one of the program's";
            return false;
        }
        GLint count = 0;
        glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
        // Stays 0 when no active uniform has exactly this name, which ends in the default case
        // below.
        GLenum type = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256] = {};
            GLint size = 0;
            GLenum activeType = 0;
            glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size,
                               &activeType, name);
            if (uniform.Name == name)
                type = activeType;
        }
        const std::vector<float>& v = uniform.Values;
        // Has to run before the values are read, since the cases below index `v` directly.
        const auto wrongCount = [&](size_t wanted) {
            if (v.size() == wanted)
                return false;
            error = uniform.Name + " is listed with " + std::to_string(v.size()) + " values, not " +
                    std::to_string(wanted);
            return true;
        };
        switch (type) {
        case GL_FLOAT:
            if (wrongCount(1))
                return false;
            glUniform1f(location, v[0]);
            break;
        case GL_FLOAT_VEC3:
            if (wrongCount(3))
                return false;
            glUniform3f(location, v[0], v[1], v[2]);
            break;
        case GL_FLOAT_VEC4:
            if (wrongCount(4))
                return false;
            glUniform4f(location, v[0], v[1], v[2], v[3]);
            break;
        // A sampler is set to the number of its texture unit, as an integer; a listed 2.0 becomes
        // 2.
        case GL_SAMPLER_2D:
        case GL_INT:
            if (wrongCount(1))
                return false;
            glUniform1i(location, static_cast<GLint>(v[0]));
            break;
        default:
            error = uniform.Name + " has a type the test does not set";
            return false;
        }
        given.insert(uniform.Name);
    }
    GLint count = 0;
    // Catches a uniform added to the shader but not to its listing, which would otherwise keep its
    // initial value unnoticed.
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                           name);
        if (given.count(name) == 0 &&
            std::find(unlisted.begin(), unlisted.end(), name) == unlisted.end()) {
            error = std::string("active uniform ") + name + " has no listed value";
            return false;
        }
    }
    return true;
}
