/*
 * Builds one self-contained HTML page that draws the look with WebGL 2 and lets a drag turn it.
 * WebPageHtml writes the look, the scene's measures and the pictures as a JavaScript object, then
 * the starting orientation, then the fixed PageScript, which reads both by name. Strings, pictures
 * and the matrix each pass through a helper that makes a JavaScript literal of them. In the
 * browser, start builds the programs, textures and vertex buffers once; its draw then runs at the
 * beginning and after each pointer move of a drag.
 */
#include "model/WebPage.h"

#include <cstdio>

#include "model/Base64.h"
#include "model/DrawnNormal.h"
#include "model/SceneConstants.h"
#include "model/ShaderCode.h"

namespace {}  // namespace

// Quotes `text` as a JavaScript literal that can also stand inside an HTML script element. Bytes
// without a case of their own are copied, so UTF-8 text passes through and relies on the page's
// charset line. Unlike the helpers below, it has external linkage.
std::string JavaScriptString(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : text) {
        switch (c) {
        // A plain quote would end the literal early: `a"b` has to become `a\"b`.
        case '"':
            literal += "\\\"";
            break;
        // Doubled, so that a backslash followed by `n` in the text stays two characters instead of
        // turning into a line break.
        case '\\':
            literal += "\\\\";
            break;
        // A double-quoted literal cannot run over a line end. The script gets the break back when
        // it reads the escape, so the shader text keeps its lines, which its #version directives
        // need.
        case '\n':
            literal += "\\n";
            break;
        // The HTML parser looks for the closing script tag without regard to JavaScript's quotes,
        // so one inside a string would end the script. `\x3c` is the same character to JavaScript
        // and plain text to HTML.
        case '<':
            literal += "\\x3c";
            break;
        default:
            literal += c;
        }
    }
    return literal + "\"";
}

namespace {

// An object with the size and the pixels in Base64, or `null` for no picture. The script tests for
// null before it makes a texture; otherwise it decodes the bytes with atob and gives each pixel an
// alpha of 255.
std::string Picture(const WebPagePicture& picture)
{
    // A missing buffer or an empty side counts as no picture. The test has to come before the
    // casts below, which would turn a negative side into a huge size.
    if (picture.Rgb == nullptr || picture.Width <= 0 || picture.Height <= 0)
        return "null";
    // Three bytes a pixel with no padding between rows; the buffer must hold that many. Both sides
    // are widened before they are multiplied: 30000 x 30000 x 3 is 2700000000, more than a 32-bit
    // int can hold.
    const size_t size =
        static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height) * 3;
    // Base64 has only letters, digits, `+`, `/` and `=`, so the text needs no escaping between the
    // quotes.
    return "{ width: " + std::to_string(picture.Width) +
           ", height: " + std::to_string(picture.Height) + ", rgb: \"" +
           Base64Text(picture.Rgb, size) + "\" }";
}

// Keeps the order of the elements. The script's product reads element c * 4 + r as column c, row
// r, so the matrix must come in column by column.
std::string Doubles(const std::array<double, 16>& values)
{
    std::string text = "[";
    // The longest number has a sign, 17 digits, a point and an exponent such as `e-308`: 24
    // characters and the terminator.
    char number[32];
    for (size_t i = 0; i < values.size(); ++i) {
        // 17 significant digits are enough to read the same double back, so the page starts from
        // exactly the given turn; 0.1 is written as 0.10000000000000001.
        std::snprintf(number, sizeof number, "%.17g", values[i]);
        text += (i > 0 ? ", " : "") + std::string(number);
    }
    return text + "]";
}

// Gives JavaScript's own words, where std::to_string would give 1 or 0.
std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// What the page does with the scene above it: the preview's frame, step by
// step, and the turn of a mouse drag.
const char* const PageScript = R"(
const canvas = document.getElementById('view');
const gl = canvas.getContext('webgl2', { antialias: false, preserveDrawingBuffer: true });

function compile(type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
        throw new Error(gl.getShaderInfoLog(shader));
    return shader;
}
function link(vertex, fragment) {
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, vertex));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragment));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS))
        throw new Error(gl.getProgramInfoLog(program));
    return program;
}
// Column-major 4 x 4 matrices, as OpenGL's.
function product(a, b) {
    const p = new Array(16).fill(0);
    for (let c = 0; c < 4; ++c)
        for (let r = 0; r < 4; ++r)
            for (let k = 0; k < 4; ++k)
                p[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return p;
}
function rotation(degrees, x, y, z) {
    const a = degrees * Math.PI / 180, c = Math.cos(a), s = Math.sin(a), t = 1 - c;
    return [t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, 0, 0, 0, 1];
}
function perspective(fovy, aspect, near, far) {
    const f = 1 / Math.tan(fovy * Math.PI / 360);
    return [f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
            0, 0, 2 * far * near / (near - far), 0];
}
function normalMatrix(m) {
    const a = (r, c) => m[c * 4 + r];
    const det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    const n = new Array(9);
    for (let r = 0; r < 3; ++r)
        for (let c = 0; c < 3; ++c) {
            const r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            n[c * 3 + r] = (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1)) / det;
        }
    return n;
}
function texture(picture) {
    const name = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, name);
    const rgb = atob(picture.rgb);
    const rgba = new Uint8Array(picture.width * picture.height * 4);
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        rgba[j] = rgb.charCodeAt(i);
        rgba[j + 1] = rgb.charCodeAt(i + 1);
        rgba[j + 2] = rgb.charCodeAt(i + 2);
        rgba[j + 3] = 255;
    }
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, picture.width, picture.height, 0, gl.RGBA,
                  gl.UNSIGNED_BYTE, rgba);
    // As the program's texture slots: trilinear, repeating.
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
    gl.generateMipmap(gl.TEXTURE_2D);
    return name;
}
function buffer(values) {
    const name = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, name);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(values), gl.STATIC_DRAW);
    return name;
}

// The material's triangles, 9 floats a vertex: position, normal, texture
// coordinates. The face's quads split as the rasteriser splits them; the
// sphere as gluSphere's quad strips.
function faceTriangles() {
    const v = [];
    const sx = 2 * scene.halfWidth / scene.grid, sy = 2 * scene.halfHeight / scene.grid;
    const half = scene.grid / 2;
    const corner = (a, b) => [(a - half) * sx, (b - half) * sy, scene.halfDepth, 1,
                              ...scene.faceNormal, a / scene.grid, b / scene.grid];
    for (let i = 0; i < scene.grid; ++i)
        for (let j = 0; j < scene.grid; ++j) {
            const q = [corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)];
            for (const k of [0, 1, 2, 0, 2, 3])
                v.push(...q[k]);
        }
    return v;
}
function sphereTriangles() {
    const v = [];
    const point = (i, j) => {
        const rho = Math.PI * i / scene.stacks;
        const theta = j === scene.slices ? 0 : 2 * Math.PI * j / scene.slices;
        const x = -Math.sin(theta) * Math.sin(rho), y = Math.cos(theta) * Math.sin(rho);
        const z = Math.cos(rho), r = scene.radius;
        return [x * r, y * r, z * r, 1, x, y, z, j / scene.slices, 1 - i / scene.stacks];
    };
    for (let i = 0; i < scene.stacks; ++i)
        for (let j = 0; j < scene.slices; ++j) {
            const a0 = point(i, j), b0 = point(i + 1, j), a1 = point(i, j + 1),
                  b1 = point(i + 1, j + 1);
            v.push(...a0, ...b0, ...a1, ...a1, ...b0, ...b1);
        }
    return v;
}
function sideQuads() {
    const w = scene.halfWidth, h = scene.halfHeight, d = scene.halfDepth;
    const sides = [
        [[-w, -h, -d], [-w, h, -d], [w, h, -d], [w, -h, -d]],
        [[-w, h, -d], [-w, h, d], [w, h, d], [w, h, -d]],
        [[-w, -h, -d], [w, -h, -d], [w, -h, d], [-w, -h, d]],
        [[w, -h, -d], [w, h, -d], [w, h, d], [w, -h, d]],
        [[-w, -h, -d], [-w, -h, d], [-w, h, d], [-w, h, -d]],
    ];
    const v = [];
    for (const q of sides)
        for (const k of [0, 1, 2, 0, 2, 3])
            v.push(...q[k], 1);
    return v;
}
function edgeLines() {
    const w = scene.halfWidth, h = scene.halfHeight, d = scene.halfDepth;
    const p = [[w, h, d], [w, h, -d], [-w, h, d], [-w, h, -d], [-w, -h, d], [-w, -h, -d],
               [w, -h, d], [w, -h, -d], [w, -h, -d], [w, h, -d], [-w, -h, -d], [-w, h, -d],
               [-w, h, -d], [w, h, -d], [-w, -h, -d], [w, -h, -d]];
    return p.flatMap((q) => [...q, 1]);
}

const flatVertex = `#version 300 es
in vec4 position;
uniform mat4 modelViewMatrix;
uniform mat4 projectionMatrix;
void main() { gl_Position = projectionMatrix * modelViewMatrix * position; }
`;
const flatFragment = `#version 300 es
precision highp float;
uniform vec4 color;
out vec4 fragColor;
void main() { fragColor = color; }
`;
const backgroundVertex = `#version 300 es
in vec2 corner;
uniform mat4 projectionMatrix;
uniform float extent;
uniform float depth;
uniform float repeats;
out vec2 coord;
void main()
{
    coord = corner * repeats;
    gl_Position = projectionMatrix * vec4((2.0 * corner - 1.0) * extent, depth, 1.0);
}
`;
const backgroundFragment = `#version 300 es
precision highp float;
uniform sampler2D picture;
in vec2 coord;
out vec4 color;
void main() { color = texture(picture, coord); }
`;

function start() {
    if (!gl) {
        document.getElementById('message').textContent =
            'This page shows the look with WebGL 2, which this browser does not offer.';
        return;
    }
    const second = scene.shaderText.indexOf('#version', 1);
    const material = link(scene.shaderText.slice(0, second), scene.shaderText.slice(second));
    const flat = link(flatVertex, flatFragment);
    const background = link(backgroundVertex, backgroundFragment);
    const backgroundPicture = scene.background ? texture(scene.background) : null;
    const materialPicture = scene.material ? texture(scene.material) : null;
    const corners = buffer([0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1]);
    const triangles = scene.sphere ? sphereTriangles() : faceTriangles();
    const materialBuffer = buffer(triangles);
    const sides = buffer(sideQuads());
    const edges = buffer(edgeLines());
    const projection = perspective(scene.fieldOfView, canvas.width / canvas.height,
                                   scene.near, scene.far);
    const vertexArray = gl.createVertexArray();
    gl.bindVertexArray(vertexArray);

    function uniform(program, name) { return gl.getUniformLocation(program, name); }
    function attribute(program, name, size, stride, offset) {
        const at = gl.getAttribLocation(program, name);
        if (at < 0)
            return;
        gl.enableVertexAttribArray(at);
        gl.vertexAttribPointer(at, size, gl.FLOAT, false, stride, offset);
    }
    function clearAttributes() {
        for (let i = 0; i < 3; ++i)
            gl.disableVertexAttribArray(i);
    }
    function drawFlat(data, mode, count, modelView, color) {
        gl.useProgram(flat);
        gl.bindBuffer(gl.ARRAY_BUFFER, data);
        attribute(flat, 'position', 4, 16, 0);
        gl.uniformMatrix4fv(uniform(flat, 'modelViewMatrix'), false, modelView);
        gl.uniformMatrix4fv(uniform(flat, 'projectionMatrix'), false, projection);
        gl.uniform4fv(uniform(flat, 'color'), color);
        gl.drawArrays(mode, 0, count);
        clearAttributes();
    }

    function draw() {
        const modelView = product([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -scene.camera, 1],
                                  orientation);
        gl.viewport(0, 0, canvas.width, canvas.height);
        if (scene.view3D)
            gl.enable(gl.CULL_FACE);
        else
            gl.disable(gl.CULL_FACE);
        gl.cullFace(gl.BACK);
        gl.depthFunc(gl.LEQUAL);
        gl.clearColor(scene.clearGrey, scene.clearGrey, scene.clearGrey, 1);
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);

        // The background, fixed in eye space.
        gl.enable(gl.DEPTH_TEST);
        gl.disable(gl.BLEND);
        if (backgroundPicture) {
            gl.useProgram(background);
            gl.bindBuffer(gl.ARRAY_BUFFER, corners);
            attribute(background, 'corner', 2, 8, 0);
            gl.uniformMatrix4fv(uniform(background, 'projectionMatrix'), false, projection);
            gl.uniform1f(uniform(background, 'extent'), scene.backgroundExtent);
            gl.uniform1f(uniform(background, 'depth'), scene.backgroundDepth);
            gl.uniform1f(uniform(background, 'repeats'), scene.backgroundRepeats);
            gl.uniform1i(uniform(background, 'picture'), 0);
            gl.activeTexture(gl.TEXTURE0);
            gl.bindTexture(gl.TEXTURE_2D, backgroundPicture);
            gl.drawArrays(gl.TRIANGLES, 0, 6);
            clearAttributes();
        }

        // Glass: no depth test, the colour blended, the canvas's alpha kept.
        if (scene.glass) {
            gl.disable(gl.DEPTH_TEST);
            gl.enable(gl.BLEND);
            if (scene.additive)
                gl.blendFuncSeparate(gl.ONE, gl.ONE, gl.ZERO, gl.ONE);
            else
                gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ZERO, gl.ONE);
        }

        gl.useProgram(material);
        for (const [name, values] of scene.uniforms) {
            const at = uniform(material, name);
            if (name === 'materialPicture')
                gl.uniform1i(at, values[0]);
            else if (values.length === 1)
                gl.uniform1f(at, values[0]);
            else if (values.length === 3)
                gl.uniform3fv(at, values);
            else
                gl.uniform4fv(at, values);
        }
        gl.uniformMatrix4fv(uniform(material, 'modelViewMatrix'), false, modelView);
        gl.uniformMatrix4fv(uniform(material, 'projectionMatrix'), false, projection);
        gl.uniformMatrix3fv(uniform(material, 'normalMatrix'), false, normalMatrix(modelView));
        gl.bindTexture(gl.TEXTURE_2D, materialPicture);
        gl.bindBuffer(gl.ARRAY_BUFFER, materialBuffer);
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 4, gl.FLOAT, false, 36, 0);
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 36, 16);
        gl.enableVertexAttribArray(2);
        gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 36, 28);
        gl.drawArrays(gl.TRIANGLES, 0, triangles.length / 9);
        clearAttributes();

        // The slab's edges and sides in the 3D view, in the glass state too.
        if (!scene.sphere && scene.view3D) {
            drawFlat(edges, gl.LINES, 16, modelView, [0, 0, 0, 1]);
            drawFlat(sides, gl.TRIANGLES, 30, modelView, [...scene.sideColor, 1]);
        }
        gl.disable(gl.BLEND);
    }

    // A drag turns the model half a degree a pixel about the screen's axes.
    let last = null;
    canvas.addEventListener('pointerdown', (event) => {
        last = [event.clientX, event.clientY];
        canvas.setPointerCapture(event.pointerId);
    });
    canvas.addEventListener('pointerup', () => { last = null; });
    canvas.addEventListener('pointermove', (event) => {
        if (!last)
            return;
        const dx = event.clientX - last[0], dy = event.clientY - last[1];
        last = [event.clientX, event.clientY];
        const turn = product(rotation(dx * scene.degreesPerPixel, 0, 1, 0),
                             rotation(dy * scene.degreesPerPixel, 1, 0, 0));
        orientation = product(turn, orientation);
        draw();
    });
    draw();
}

try {
    start();
} catch (e) {
    document.getElementById('message').textContent = 'The look could not be shown: ' + e.message;
}
)";

}  // namespace

// Puts the page together from top to bottom. `material` is used for a picture look only,
// `background` whenever it has pixels. `width` and `height` are the canvas's size in pixels; the
// script divides one by the other for the projection, so the height must not be 0.
std::string WebPageHtml(const Look& look, const WebPagePicture& material,
                        const WebPagePicture& background, int width, int height,
                        const std::array<double, 16>& orientation)
{
    // Without a normal from FaceNormal the face gets plain +z. The script gives this normal to
    // each vertex of the flat face; a sphere's vertices get their own.
    const auto normal = FaceNormal(look).value_or(std::array<float, 3>{0.0f, 0.0f, 1.0f});
    // Becomes a list of pairs of a name and its values. The script picks the WebGL call by the
    // number of values: 1, 3, or else 4. `materialPicture` is the exception, sent as an integer
    // because a sampler takes a texture unit.
    std::string uniforms = "[";
    for (const ShaderUniform& uniform : ShaderUniformValues(look))
        uniforms += "[" + JavaScriptString(uniform.Name) + ", [" +
                    ShortestFloatsText(uniform.Values, ", ") + "]], ";
    // The last pair leaves a comma before this bracket, which JavaScript accepts without adding an
    // element.
    uniforms += "]";
    const bool textured = look.MaterialItem == PictureItem;

    std::string page;
    // The doctype keeps browsers in standards mode. The charset comes first in the head, before
    // any text that depends on it.
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Blocks loads by default and allows just inline script and style, which the page consists of.
    // An image, font or script file added later would be refused until the policy names it. The
    // pictures are not affected, since the script decodes them from strings.
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "script-src 'unsafe-inline'; style-src 'unsafe-inline'\">\n";
    page += "<title>A Velloria look</title>\n";
    // As an inline element the canvas would leave a small gap for text below it; `display: block`
    // removes that.
    page += "<style>html, body { margin: 0; background: #fff; } canvas { display: block; "
            "cursor: grab; } #message { font: 14px sans-serif; margin: 8px; }</style>\n";
    // The script finds both elements by their ids, so they must stand before it. The attributes
    // set the size of the drawing buffer, not just the size on screen. The paragraph stays empty
    // unless WebGL 2 is absent or start throws.
    page += "</head>\n<body>\n<canvas id=\"view\" width=\"" + std::to_string(width) +
            "\" height=\"" + std::to_string(height) + "\"></canvas>\n<p id=\"message\"></p>\n";
    // The directive works only as the script's first statement, so nothing but comments may go
    // before it. With it, assigning to an undeclared name is an error.
    page += "<script>\n\"use strict\";\n";
    page += "// The look, the scene the preview draws it in, and the pictures.\n";
    // PageScript reads these keys as properties of `scene`. A key renamed only here would read as
    // undefined there, without an error at that point.
    page += "const scene = {\n";
    // Holds both shaders. The script searches for `#version` from position 1, which passes over
    // the first, and cuts there; each half keeps its version line, which WebGL wants at the very
    // start. The script feeds the material's data to locations 0, 1 and 2, so the shader must have
    // position, normal and texture coordinates there.
    page += "    shaderText: " + JavaScriptString(ShaderCodeText(look, ShaderDialect::GlslEs300)) +
            ",\n";
    page += "    uniforms: " + uniforms + ",\n";
    // Switches the depth test off and blending on for the material and also for the slab's edges
    // and sides, which are drawn after it.
    page += "    glass: " + Bool(look.Glass) + ",\n";
    // The source factor alone tells the two blends apart: One adds new and old colour in full,
    // anything else mixes them by the source's alpha. The script looks at this only for glass.
    page += "    additive: " + Bool(GlassBlendOf(look).Source == BlendFactor::One) + ",\n";
    // Turns on culling of back faces, and for the slab also the drawing of its edges and sides.
    // Without it the face is drawn from both sides and stands alone.
    page += "    view3D: " + Bool(look.View3D) + ",\n";
    // Chooses between the script's two sets of triangles, and keeps the slab's edges and sides out
    // even in the 3D view.
    page += "    sphere: " + Bool(look.SphereMode) + ",\n";
    page += "    faceNormal: [" + ShortestFloatsText(normal, ", ") + "],\n";
    // Half sizes, since the slab is centred on the origin: its corners lie at plus and minus these
    // values, and the material's face at z = +halfDepth.
    page += "    halfWidth: " + ShortestFloatText(SlabHalfWidth) + ",\n";
    page += "    halfHeight: " + ShortestFloatText(SlabHalfHeight) + ",\n";
    page += "    halfDepth: " + ShortestFloatText(SlabHalfDepth) + ",\n";
    // Quads along each edge of the face. Each is drawn as two triangles, so a grid of 4 would give
    // 4 * 4 * 6 = 96 vertices.
    page += "    grid: " + std::to_string(FaceGridCount) + ",\n";
    page += "    radius: " + ShortestFloatText(static_cast<float>(SphereRadius)) + ",\n";
    // Slices go round the axis, stacks from pole to pole. The script makes two triangles for each
    // pair; at a pole one of the two has no area and draws nothing.
    page += "    slices: " + std::to_string(SphereSlices) + ",\n";
    page += "    stacks: " + std::to_string(SphereStacks) + ",\n";
    // The script adds an alpha of 1 and draws the sides in this colour without lighting.
    page += "    sideColor: [" + ShortestFloatsText(SlabSideColor, ", ") + "],\n";
    // One value for red, green and blue. It is what shows where neither the background nor the
    // model is drawn.
    page += "    clearGrey: " + ShortestFloatText(ClearGrey) + ",\n";
    // The background is a square from -extent to +extent in eye space, so a drag does not move it.
    // The eye looks along -z, so its depth must be negative and between the near and far planes to
    // be seen. Texture coordinates run from 0 to the repeats: 2 would show the picture twice each
    // way.
    page += "    backgroundExtent: " + ShortestFloatText(BackgroundExtent) + ",\n";
    page += "    backgroundDepth: " + ShortestFloatText(BackgroundDepth) + ",\n";
    page += "    backgroundRepeats: " + ShortestFloatText(BackgroundRepeats) + ",\n";
    // The script moves the model this far along -z after turning it, so the model turns about its
    // own origin and not about the eye.
    page += "    camera: " + ShortestFloatText(CameraDistance) + ",\n";
    // The full vertical angle in degrees. The script halves it and converts it to radians in one
    // step, by pi / 360.
    page += "    fieldOfView: " + std::to_string(FieldOfView) + ",\n";
    // The near plane must be greater than 0 and less than the far one; the script divides by their
    // difference.
    page += "    near: " + ShortestFloatText(static_cast<float>(NearPlane)) + ",\n";
    page += "    far: " + std::to_string(FarPlane) + ",\n";
    // A drag of 90 pixels turns the model by 45 degrees. The script multiplies the new turn from
    // the left, which keeps it about the screen's axes however the model already stands.
    page += "    degreesPerPixel: 0.5,\n";
    // A look without a picture gets null even when `material` holds pixels, so the page does not
    // carry data it would not show.
    page += "    material: " + (textured ? Picture(material) : std::string("null")) + ",\n";
    // When this comes out as null, the script skips the background and the clear colour stays.
    page += "    background: " + Picture(background) + ",\n";
    page += "};\n";
    // Declared with `let` because each move of a drag assigns a new matrix to it.
    page += "let orientation = " + Doubles(orientation) + ";\n";
    // Has to follow the data, since the script calls start as it runs. It is copied without
    // escaping, so its text must not contain a closing script tag.
    page += PageScript;
    page += "</script>\n</body>\n</html>\n";
    return page;
}
