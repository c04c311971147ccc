// The take-away texts in the clients they are pasted into, in headless
// Chromium with WebGL 2 on SwiftShader: "Copy as three.js" as copied, in
// three.js, and "Copy as GLSL"'s ES 3.00 text in a plain WebGL 2 page, each
// drawing the fixed frame's own triangles of a look over its background,
// against the program's frame of the look as the page shows it (its alpha
// composited with the page's white).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "model/ShaderCode.h"
#include "model/ThreeJsCode.h"
#include "model/WebPage.h"
#include "render/ModelRotation.h"
#include "tests/model/clients/ClientPage.h"
#include "tests/model/clients/HeadlessChromium.h"
#include "tests/support/FailedFrames.h"
#include "tests/support/FrameDifference.h"
#include "tests/support/GlslProgram.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// The limit is wall-clock time for one browser run, from its start to its exit, so a page whose
// scripts never end fails its own case instead of holding up the whole suite.
constexpr int PageDeadlineSeconds = 120;

// The background as the program draws it: a quad fixed in eye space with
// the picture repeated, unlit; in both pages.
const char* const BackgroundShaders = R"(
const backgroundVertex = `#version 300 es
in vec3 position;
uniform mat4 projectionMatrix;
uniform float extent;
uniform float depth;
uniform float repeats;
out vec2 coord;
void main()
{
    coord = position.xy * repeats;
    gl_Position = projectionMatrix * vec4((2.0 * position.xy - 1.0) * extent, depth, 1.0);
}
`;
const backgroundFragment = `#version 300 es
precision highp float;
uniform sampler2D picture;
in vec2 coord;
out vec4 color;
void main()
{
    color = texture(picture, coord);
}
`;
const corners = [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0];
)";

// Runs as the second half of page.js, after BackgroundShaders, whose constants it uses. The
// #version lines are cut off because three.js writes its own for GLSL3, and a second one would not
// compile. The camera stays at the origin, so the captured model-view matrix can go straight into
// the mesh; with matrixAutoUpdate on, three.js would overwrite it from position, rotation and
// scale. Of each vertex's 11 floats, 0 to 2 are the position (w is dropped), 4 to 6 the normal, 7
// and 8 the texture coordinates. renderOrder puts the background first, so that glass has
// something to blend with.
const char* const ThreeJsPage = R"(
import { report, fail, rgbaTexture } from './report.js';
import * as THREE from 'three';
import { createMaterial } from './material.js';
import { Scene } from './scene.js';

try {
    const renderer = new THREE.WebGLRenderer({
        canvas: document.getElementById('view'), antialias: false, preserveDrawingBuffer: true });
    renderer.setPixelRatio(1);
    renderer.setSize(Scene.width, Scene.height, false);
    const camera = new THREE.Camera();
    camera.projectionMatrix.fromArray(Scene.projection);
    camera.projectionMatrixInverse.copy(camera.projectionMatrix).invert();
    const scene = new THREE.Scene();

    const backgroundGeometry = new THREE.BufferGeometry();
    backgroundGeometry.setAttribute('position', new THREE.Float32BufferAttribute(corners, 3));
    const background = new THREE.Mesh(backgroundGeometry, new THREE.RawShaderMaterial({
        vertexShader: backgroundVertex.replace('#version 300 es\n', ''),
        fragmentShader: backgroundFragment.replace('#version 300 es\n', ''),
        glslVersion: THREE.GLSL3,
        uniforms: {
            picture: { value: rgbaTexture(THREE, Scene.background) },
            extent: { value: Scene.backgroundExtent },
            depth: { value: Scene.backgroundDepth },
            repeats: { value: Scene.backgroundRepeats },
        },
        side: THREE.DoubleSide,
        depthFunc: THREE.LessEqualDepth,
        blending: THREE.NoBlending,
    }));
    background.frustumCulled = false;
    background.renderOrder = 0;
    scene.add(background);

    // The captured triangles as a three.js geometry.
    const count = Scene.triangles.length / 11;
    const position = new Float32Array(count * 3);
    const normal = new Float32Array(count * 3);
    const uv = new Float32Array(count * 2);
    for (let i = 0; i < count; ++i) {
        const v = Scene.triangles.subarray(i * 11, i * 11 + 11);
        position.set(v.subarray(0, 3), i * 3);
        normal.set(v.subarray(4, 7), i * 3);
        uv.set(v.subarray(7, 9), i * 2);
    }
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(position, 3));
    geometry.setAttribute('normal', new THREE.BufferAttribute(normal, 3));
    geometry.setAttribute('uv', new THREE.BufferAttribute(uv, 2));
    const material = Scene.textured ? createMaterial(rgbaTexture(THREE, Scene.material))
                                    : createMaterial();
    const mesh = new THREE.Mesh(geometry, material);
    mesh.matrixAutoUpdate = false;
    mesh.matrix.fromArray(Scene.modelView);
    mesh.frustumCulled = false;
    mesh.renderOrder = 1;
    scene.add(mesh);

    renderer.render(scene, camera);
    report(renderer.getContext(), Scene.width, Scene.height);
} catch (e) {
    fail(e);
}
)";

// The search for the second #version starts at 1 to pass over the one at 0; what precedes the find
// is the vertex shader, the rest the fragment shader. Uniforms are checked both ways: a listed
// name the program lacks is an error, and so is an active one without a value. A vertex takes 11
// floats of 4 bytes, hence stride 44, with the normal at 4 * 4 = 16 and the texture coordinates at
// 16 + 3 * 4 = 28. Both blend functions keep the destination's alpha (ZERO, ONE), so glass leaves
// the canvas as opaque as the background did.
const char* const WebGlPage = R"(
import { report, fail, rgbaOf } from './report.js';
import { Scene } from './scene.js';

function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
        throw new Error(gl.getShaderInfoLog(shader) + '\n' + source);
    return shader;
}

function link(gl, vertex, fragment) {
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, vertex));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragment));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS))
        throw new Error(gl.getProgramInfoLog(program));
    return program;
}

function texture(gl, picture) {
    const name = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, name);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, picture.width, picture.height, 0, gl.RGBA,
                  gl.UNSIGNED_BYTE, rgbaOf(picture));
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
    gl.generateMipmap(gl.TEXTURE_2D);
    return name;
}

try {
    const gl = document.getElementById('view').getContext('webgl2',
        { antialias: false, preserveDrawingBuffer: true });
    if (!gl)
        throw new Error('no WebGL 2');
    // The text as copied, split at its second #version line.
    const text = Scene.shaderText;
    const second = text.indexOf('#version', 1);
    const program = link(gl, text.slice(0, second), text.slice(second));
    const backgroundProgram = link(gl, backgroundVertex, backgroundFragment);

    gl.viewport(0, 0, Scene.width, Scene.height);
    gl.clearColor(0.2, 0.2, 0.2, 1.0);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.depthFunc(gl.LEQUAL);
    gl.enable(gl.DEPTH_TEST);

    const backgroundPicture = texture(gl, Scene.background);
    const materialPicture = texture(gl, Scene.material);
    const cornerBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, cornerBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(corners), gl.STATIC_DRAW);
    gl.useProgram(backgroundProgram);
    const at = gl.getAttribLocation(backgroundProgram, 'position');
    gl.enableVertexAttribArray(at);
    gl.vertexAttribPointer(at, 3, gl.FLOAT, false, 0, 0);
    gl.uniformMatrix4fv(gl.getUniformLocation(backgroundProgram, 'projectionMatrix'), false,
                        Scene.projection);
    gl.uniform1f(gl.getUniformLocation(backgroundProgram, 'extent'), Scene.backgroundExtent);
    gl.uniform1f(gl.getUniformLocation(backgroundProgram, 'depth'), Scene.backgroundDepth);
    gl.uniform1f(gl.getUniformLocation(backgroundProgram, 'repeats'), Scene.backgroundRepeats);
    gl.uniform1i(gl.getUniformLocation(backgroundProgram, 'picture'), 0);
    gl.bindTexture(gl.TEXTURE_2D, backgroundPicture);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    gl.disableVertexAttribArray(at);

    // The state the text's "WebGL 2:" and "Faces:" lines name.
    if (Scene.glass) {
        gl.disable(gl.DEPTH_TEST);
        gl.enable(gl.BLEND);
        if (Scene.additive)
            gl.blendFuncSeparate(gl.ONE, gl.ONE, gl.ZERO, gl.ONE);
        else
            gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ZERO, gl.ONE);
    }
    if (Scene.view3D) {
        gl.enable(gl.CULL_FACE);
        gl.cullFace(gl.BACK);
    }
    gl.useProgram(program);
    const listed = new Set();
    for (const uniform of Scene.uniforms) {
        const location = gl.getUniformLocation(program, uniform.name);
        if (location === null)
            throw new Error('the text lists ' + uniform.name + ', which the program lacks');
        listed.add(uniform.name);
        const v = uniform.values;
        if (uniform.name === 'materialPicture')
            gl.uniform1i(location, v[0]);
        else if (v.length === 1)
            gl.uniform1f(location, v[0]);
        else if (v.length === 3)
            gl.uniform3fv(location, v);
        else
            gl.uniform4fv(location, v);
    }
    gl.uniformMatrix4fv(gl.getUniformLocation(program, 'modelViewMatrix'), false, Scene.modelView);
    gl.uniformMatrix4fv(gl.getUniformLocation(program, 'projectionMatrix'), false,
                        Scene.projection);
    gl.uniformMatrix3fv(gl.getUniformLocation(program, 'normalMatrix'), false,
                        Scene.normalMatrix);
    for (const name of ['modelViewMatrix', 'projectionMatrix', 'normalMatrix'])
        listed.add(name);
    const active = gl.getProgramParameter(program, gl.ACTIVE_UNIFORMS);
    for (let i = 0; i < active; ++i) {
        const name = gl.getActiveUniform(program, i).name;
        if (!listed.has(name))
            throw new Error('the text gives no value for ' + name);
    }
    gl.bindTexture(gl.TEXTURE_2D, materialPicture);

    const triangles = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, triangles);
    gl.bufferData(gl.ARRAY_BUFFER, Scene.triangles, gl.STATIC_DRAW);
    // The attributes at the locations the text gives them.
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 4, gl.FLOAT, false, 44, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 44, 16);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 44, 28);
    gl.drawArrays(gl.TRIANGLES, 0, Scene.triangles.length / 11);
    if (gl.getError() !== gl.NO_ERROR)
        throw new Error('WebGL error ' + gl.getError());
    report(gl, Scene.width, Scene.height);
} catch (e) {
    fail(e);
}
)";

// The import map goes into the head because the browser has to know it before it resolves the
// module's imports; an empty string leaves it out. The module script runs once the document is
// parsed, so the canvas and both pre elements exist by then. Their ids are the ones the scripts
// and the DOM reader rely on.
std::string PageHtml(const std::string& importMap)
{
    // The canvas gets the same size that ExpectTheProgramsFrame later asks PixelsInDom for; the
    // two have to change together.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n" + importMap +
           "</head>\n<body style=\"margin: 0; background: #fff\">\n"
           "<canvas id=\"view\" width=\"" +
           std::to_string(ShaderViewWidth) + "\" height=\"" + std::to_string(ShaderViewHeight) +
           "\"></canvas>\n<pre id=\"pixels\"></pre><pre id=\"errors\"></pre>\n"
           "<script type=\"module\" src=\"./page.js\"></script>\n</body></html>\n";
}

// What the three client suites share. SetUp finds the browser, a test body captures the program's
// frame and writes its page into Scratch, and the page is then opened and compared. GoogleTest
// makes a new fixture for each case, so no case sees another's files, browser profile or kept
// frames.
class ClientTest : public ::testing::TestWithParam<ClientLook> {
protected:
    // A skip here keeps the test body from running at all, so the bodies use Chromium without
    // checking it.
    void SetUp() override
    {
        const auto chromium = FindChromium();
        if (!chromium.has_value())
            GTEST_SKIP() << "chromium is not on PATH (Debian's chromium; scripts/install-deps "
                            "test installs it)";
        Chromium = *chromium;
    }

    // GoogleTest calls this also after a fatal assertion has ended the body early, so the frames
    // kept up to that point can still be saved.
    void TearDown() override { Frames.SaveIfFailed(); }

    // Opens the page in the scratch directory and compares what it shows
    // with the program's frame.
    void ExpectTheProgramsFrame(const Look& look, const FixedFrame& fixed)
    {
        // page.html and every module it imports must be written and closed before this call. The
        // run is not cut off from the network; the page's own modules are read from files beside
        // it.
        const PageRun run = DumpPageDom(Chromium, Scratch.path() / "page.html", Scratch.path(),
                                        false, PageDeadlineSeconds);
        // A fatal assertion returns from this function only, not from the test that called it.
        // That is enough as long as the call stays the last statement of a test.
        ASSERT_TRUE(run.Finished) << run.Failure;
        std::string error;
        // When a script threw, or a shader did not compile, there are no pixels and the page's own
        // message arrives in error, which then becomes the text of the test failure.
        const auto pixels = PixelsInDom(run.Dom, ShaderViewWidth, ShaderViewHeight, error);
        ASSERT_TRUE(pixels.has_value()) << error;
        // Kept before the comparison, so that a frame that fails it is there for TearDown to save.
        // The copy is needed because pixels is still read below.
        Frames.Keep("client", Frame(pixels->Shown));
        // The case passes or fails on the mean difference; PixelLevelsBound serves the share of
        // near pixels that the failure message prints.
        const FrameDifference difference =
            CompareFrames(fixed.Pixels, pixels->Shown, PixelLevelsBound);
        // Goes into GoogleTest's report for passing cases too, where it shows how close a look
        // came to its bound.
        RecordProperty("mean_levels", std::to_string(difference.MeanLevels));
        EXPECT_LE(difference.MeanLevels, MeanLevelsBoundFor(look))
            << "largest difference " << difference.LargestLevels << " levels, "
            << difference.ShareWithin << " of the pixels within " << PixelLevelsBound;
        // The frame compared above is already composited over white, so a few see-through pixels
        // could hide within the mean. Here a single alpha below 255 fails the case. The cast
        // matches the signed type std::count returns.
        EXPECT_EQ(std::count(pixels->Alpha.begin(), pixels->Alpha.end(), uint8_t{255}),
                  static_cast<std::ptrdiff_t>(pixels->Alpha.size()))
            << "the canvas is see-through in places";
    }

    // Set in SetUp before any test body runs; a case without a browser is skipped and never reads
    // it.
    std::filesystem::path Chromium;
    // Holds the page, its modules, and the browser's profile and output files for this one case.
    ScratchDirectory Scratch;
    // Also handed to CaptureFixedFrame, so frames from both sides of a comparison can end up in
    // one place.
    FailedFrames Frames;
};

// GoogleTest ties parameterised tests to their instantiations by the fixture's name, so each
// client needs a class of its own even if it adds nothing.
class ThreeJsClient : public ClientTest {};

// The snippet is written to material.js untouched and the page calls its createMaterial, so a text
// that does not load as a module, or lacks that export, fails the case as well as one that draws
// differently.
TEST_P(ThreeJsClient, SnippetAsCopiedDrawsTheProgramsFrame)
{
    const std::filesystem::path three = VELLORIA_THREE_MODULE;
    if (!std::filesystem::exists(three))
        GTEST_SKIP() << "three.js is not installed at " << three.string()
                     << " (ctest's model.clients.install runs tests/model/clients/install-clients)";
    const Look look = LookOfCase(GetParam());
    FixedFrame fixed;
    // Fatal assertions inside CaptureFixedFrame return from that function alone. The wrapper ends
    // the test too, before a scene is written from a frame that was never filled.
    ASSERT_NO_FATAL_FAILURE(CaptureFixedFrame(look, GetParam().View, Frames, fixed));

    // Each stream below is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the browser starts.
    WriteReportModule(Scratch.path());
    WriteSceneModule(Scratch.path(), look, fixed);
    std::ofstream(Scratch.path() / "material.js") << ThreeJsModuleText(look);
    // The page's import lines come after the shared constants in the joined file. That is valid in
    // a module, where imports are resolved before any statement runs.
    std::ofstream(Scratch.path() / "page.js") << BackgroundShaders << ThreeJsPage;
    // Browsers refuse a bare module name such as 'three' unless an import map says which file it
    // stands for.
    std::ofstream(Scratch.path() / "page.html")
        << PageHtml("<script type=\"importmap\">{\"imports\": {\"three\": \"file://" +
                    three.string() + "\"}}</script>\n");
    ExpectTheProgramsFrame(look, fixed);
}

// The look's name becomes part of the test's name, so names within one table must be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Looks, ThreeJsClient, ::testing::ValuesIn(ClientLooks),
                         [](const auto& info) { return std::string(info.param.Name); });
// A prefix of its own keeps these test names apart from those above, even where a look in both
// lists has the same name.
INSTANTIATE_TEST_SUITE_P(WholeMaterial, ThreeJsClient,
                         ::testing::ValuesIn(WholeMaterialClientLooks()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Needs nothing installed but the browser, so these cases run where the three.js ones are skipped.
class EsTextInWebGl : public ClientTest {};

// The page takes both the shaders and the uniform values from the copied text. Only the matrices,
// triangles and pictures come from the capture, so a wrong value in the text shows up as a
// different picture.
TEST_P(EsTextInWebGl, TextAsCopiedDrawsTheProgramsFrame)
{
    const Look look = LookOfCase(GetParam());
    FixedFrame fixed;
    ASSERT_NO_FATAL_FAILURE(CaptureFixedFrame(look, GetParam().View, Frames, fixed));

    // One text holds both shaders, vertex first; the page splits it again at the second #version.
    const std::string text = ShaderCodeText(look, ShaderDialect::GlslEs300);
    // Builds the uniforms member of the scene module as JavaScript source, read back from the text
    // itself and not from the look.
    std::string uniforms = "    uniforms: [\n";
    // The page chooses the upload call by the number of values, so a listed uniform needs 1, 3 or
    // 4 of them. A name with three values a, b and c becomes an entry with values: [a, b, c].
    for (const ListedUniform& uniform : ListedUniforms(text)) {
        uniforms += "        { name: " + JavaScriptString(uniform.Name) + ", values: [";
        // The separator goes before every value but the first, so the list has no trailing comma.
        for (size_t i = 0; i < uniform.Values.size(); ++i)
            uniforms += (i > 0 ? ", " : "") + ShortestFloatText(uniform.Values[i]);
        uniforms += "] },\n";
    }
    uniforms += "    ],\n";
    WriteReportModule(Scratch.path());
    // The page reads these two extra members as Scene.shaderText and Scene.uniforms. The text is
    // quoted as a JavaScript string because it spans many lines.
    WriteSceneModule(Scratch.path(), look, fixed,
                     "    shaderText: " + JavaScriptString(text) + ",\n" + uniforms);
    std::ofstream(Scratch.path() / "page.js") << BackgroundShaders << WebGlPage;
    // No import map is needed, as this page imports only files beside it by relative path.
    std::ofstream(Scratch.path() / "page.html") << PageHtml("");
    ExpectTheProgramsFrame(look, fixed);
}

INSTANTIATE_TEST_SUITE_P(Looks, EsTextInWebGl, ::testing::ValuesIn(ClientLooks),
                         [](const auto& info) { return std::string(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(WholeMaterial, EsTextInWebGl,
                         ::testing::ValuesIn(WholeMaterialClientLooks()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A PNG file's pixels as a frame (bottom row first), or nothing.
std::optional<Frame> FrameOfPng(const std::filesystem::path& path)
{
    // libpng's simplified reader wants the struct zeroed and the version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Fails for a file that is missing or not a PNG, which the caller sees as no frame.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return std::nullopt;
    // The format has to be chosen between the two read calls and before the buffer is sized, since
    // the size macro depends on it. A picture of 4 x 2 pixels in RGB gives a stride of 12 and a
    // buffer of 24 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // A negative stride writes the bottom row first.
    if (png_image_finish_read(&image, nullptr, rows.data(), -stride, nullptr) == 0)
        return std::nullopt;
    // The rows have no padding between them, as the stride is exactly three bytes a pixel.
    return Frame::FromRgb(static_cast<int>(image.width), static_cast<int>(image.height),
                          std::move(rows));
}

// Uses the shared set-up but not ExpectTheProgramsFrame: the saved page has no reporting script,
// so it is judged by a screenshot of the window.
class WebPageFromItsFile : public ClientTest {};

// The page is checked as text for outside references and then opened with the network cut off, so
// it has to draw the look from its own contents.
TEST_P(WebPageFromItsFile, ShowsTheProgramsFrameOffline)
{
    const Look look = LookOfCase(GetParam());
    FixedFrame fixed;
    ASSERT_NO_FATAL_FAILURE(CaptureFixedFrame(look, GetParam().View, Frames, fixed));

    // The two images own their pixels and WebPageHtml is handed bare pointers to them, so they
    // must live until that call is done.
    const RgbImage material = MaterialPicture();
    const RgbImage background = BackgroundPicture();
    // The capture is given the same view; turning a default orientation by its drag gives the page
    // the matrix to start from. If the two differed, the frames would show the face at different
    // angles.
    const ModelOrientation orientation = TurnedByDrag({}, GetParam().View.Dx, GetParam().View.Dy);
    const std::string page =
        WebPageHtml(look, {material.SizeX, material.SizeY, material.Data.get()},
                    {background.SizeX, background.SizeY, background.Data.get()}, ShaderViewWidth,
                    ShaderViewHeight, orientation.Matrix);
    // Nothing in it comes from anywhere else.
    EXPECT_EQ(page.find(" src="), std::string::npos);
    // These searches cover the page's entire text, so an address in a script comment or a
    // namespace string fails the case just as a fetched file would.
    EXPECT_EQ(page.find("http:"), std::string::npos);
    EXPECT_EQ(page.find("https:"), std::string::npos);
    std::ofstream(Scratch.path() / "look.html") << page;

    const std::filesystem::path shot = Scratch.path() / "shown.png";
    // The window is as large as the view, so the screenshot should hold the picture alone, to be
    // compared pixel by pixel.
    const PageRun run =
        ScreenshotPage(Chromium, Scratch.path() / "look.html", Scratch.path(), true,
                       ShaderViewWidth, ShaderViewHeight, shot, PageDeadlineSeconds);
    ASSERT_TRUE(run.Finished) << run.Failure;
    const std::optional<Frame> shown = FrameOfPng(shot);
    // The browser's exit code says nothing about the picture file itself, so its presence is
    // checked separately.
    ASSERT_TRUE(shown.has_value()) << "no picture at " << shot.string();
    // Both sizes are fatal checks because the comparison below goes pixel by pixel.
    ASSERT_EQ(shown->Width(), ShaderViewWidth);
    ASSERT_EQ(shown->Height(), ShaderViewHeight);
    Frames.Keep("page", Frame(*shown));
    // There is no alpha check here: the browser has already composited the page, and the PNG is
    // read as plain RGB.
    const FrameDifference difference = CompareFrames(fixed.Pixels, *shown, PixelLevelsBound);
    RecordProperty("mean_levels", std::to_string(difference.MeanLevels));
    EXPECT_LE(difference.MeanLevels, MeanLevelsBoundFor(look))
        << "largest difference " << difference.LargestLevels << " levels, "
        << difference.ShareWithin << " of the pixels within " << PixelLevelsBound;
}

// The same looks as for the other clients, so a look that fails in one suite can be looked up
// under the same name in the rest.
INSTANTIATE_TEST_SUITE_P(Looks, WebPageFromItsFile, ::testing::ValuesIn(ClientLooks),
                         [](const auto& info) { return std::string(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(WholeMaterial, WebPageFromItsFile,
                         ::testing::ValuesIn(WholeMaterialClientLooks()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
