/*
 * Carries a look to a browser page and the page's picture back to the tests. A ClientLook row
 * becomes a Look, WriteSceneModule writes it with the frame's matrices, triangles and pictures to
 * scene.js, and WriteReportModule adds the script with which a page reports. That script leaves
 * its errors and its pixels, as Base64, in the elements "errors" and "pixels", and PixelsInDom
 * reads them out of the page's text. Script and reader must therefore agree on these two names and
 * on four bytes per pixel.
 */
#include "tests/model/clients/ClientPage.h"

#include <cstdio>
#include <fstream>
#include <ostream>

#include "model/Base64.h"
#include "model/SceneConstants.h"

// Each row gives a name, the switch bits, the track position and the view; the empty braces leave
// material and light at their defaults. Switches are combined bit by bit, so 1 | 2 in
// "glass_picture" joins those of "picture" and "glass_colour". The written size must follow the
// number of rows: a larger one would add blank looks at the end.
const ClientLook ClientLooks[13] = {
    {"start_up", 0, TrackStartPosition, SquareOn, {}, {}},
    {"picture", 1, TrackStartPosition, SquareOn, {}, {}},
    {"exponent_1", 0, 127, Turned, {}, {}},
    {"exponent_128", 0, 0, Turned, {}, {}},
    {"glass_colour", 2, TrackStartPosition, SquareOn, {}, {}},
    {"glass_picture", 1 | 2, TrackStartPosition, Turned, {}, {}},
    {"sphere_colour", 4 | 16, TrackStartPosition, Turned, {}, {}},
    {"sphere_picture", 1 | 4 | 16, 89, Turned, {}, {}},
    {"sphere_glass", 2 | 4 | 16, 89, Turned, {}, {}},
    {"reflection_square_on", 1 | 8, 89, SquareOn, {}, {}},
    {"reflection_turned", 1 | 8, 89, Turned, {}, {}},
    {"back_colour", 0, 89, Over, {}, {}},
    {"back_picture", 1, 89, Over, {}, {}},
};

void PrintTo(const ClientLook& look, std::ostream* out)
{
    *out << look.Name;
}

// Takes the rows over in the order of WholeLooks(), this time with a surface and a light of their
// own.
std::vector<ClientLook> WholeMaterialClientLooks()
{
    std::vector<ClientLook> looks;
    for (const WholeLook& whole : WholeLooks())
        looks.push_back({whole.Name, whole.Switches, whole.TrackPosition, whole.View, whole.Surface,
                         whole.Light});
    return looks;
}

// LookOf comes first because it returns a complete look, of which the surface and the light are
// then replaced as a whole.
Look LookOfCase(const ClientLook& c)
{
    Look look = LookOf(c.Switches, c.TrackPosition);
    look.Surface = c.Surface;
    look.Light = c.Light;
    return look;
}

// Depends on the material item alone: a picture is allowed twice the mean difference of a plain
// colour, whatever the other settings are.
double MeanLevelsBoundFor(const Look& look)
{
    return look.MaterialItem == PictureItem ? 2.0 : 1.0;
}

namespace {

// Writes a JavaScript array. Nine significant digits are enough to get the same float back when
// the text is read, so the page works with the very numbers given here. A count of 0 gives "[]".
std::string Floats(const float* values, size_t count)
{
    std::string text = "[";
    char number[32];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(values[i]));
        if (i > 0)
            text += ",";
        text += number;
    }
    return text + "]";
}

// Passes on three bytes per pixel without padding between rows. Base64 uses no quotes or
// backslashes, so its text can stand in a JavaScript string as it is.
std::string Picture(const RgbImage& image)
{
    const size_t size = static_cast<size_t>(image.SizeX) * static_cast<size_t>(image.SizeY) * 3;
    return "{ width: " + std::to_string(image.SizeX) + ", height: " + std::to_string(image.SizeY) +
           ", rgb: \"" + Base64Text(image.Data.get(), size) + "\" }";
}

// The console wrappers record a message and still pass it on to the original. report() turns the
// pixels into text in pieces of 0x8000 bytes because apply() hands over each byte as one argument,
// and engines limit how many a call may have. It must run while the drawn frame can still be read
// by readPixels.
const char* const ReportModule = R"(// Reports what the page drew, and every error on the way.
export const errors = [];
for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = (...args) => {
        errors.push(args.map(String).join(' '));
        original.apply(console, args);
    };
}
window.addEventListener('error', (event) => errors.push(String(event.message)));

function showErrors() {
    document.getElementById('errors').textContent = errors.join('\n');
}

export function fail(e) {
    errors.push(String((e && e.stack) || e));
    showErrors();
}

export function report(gl, width, height) {
    const pixels = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    let text = '';
    for (let at = 0; at < pixels.length; at += 0x8000)
        text += String.fromCharCode.apply(null, pixels.subarray(at, at + 0x8000));
    document.getElementById('pixels').textContent = btoa(text);
    showErrors();
}

export function rgbaOf(picture) {
    const rgb = atob(picture.rgb);
    const rgba = new Uint8Array(picture.width * picture.height * 4);
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        rgba[j] = rgb.charCodeAt(i);
        rgba[j + 1] = rgb.charCodeAt(i + 1);
        rgba[j + 2] = rgb.charCodeAt(i + 2);
        rgba[j + 3] = 255;
    }
    return rgba;
}

// As the program's texture slots sample: repeating, trilinear.
export function rgbaTexture(THREE, picture) {
    const texture = new THREE.DataTexture(rgbaOf(picture), picture.width, picture.height,
                                          THREE.RGBAFormat, THREE.UnsignedByteType);
    texture.wrapS = THREE.RepeatWrapping;
    texture.wrapT = THREE.RepeatWrapping;
    texture.minFilter = THREE.LinearMipmapLinearFilter;
    texture.magFilter = THREE.LinearFilter;
    texture.generateMipmaps = true;
    texture.needsUpdate = true;
    return texture;
}
)";

// The text between <pre id="NAME"> and </pre> in `dom`, or nothing.
std::optional<std::string> PreText(const std::string& dom, const std::string& name)
{
    // Searches for the tag exactly as written here, so an element with further attributes or other
    // quotes is not found.
    const std::string open = "<pre id=\"" + name + "\">";
    const size_t at = dom.find(open);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t from = at + open.size();
    const size_t to = dom.find("</pre>", from);
    if (to == std::string::npos)
        return std::nullopt;
    return dom.substr(from, to - from);
}

// Collects six bits per character and puts out a byte as soon as eight are there. "/w==" gives 63
// and 48, twelve bits in all: the upper eight make 255 and the remaining four are dropped.
std::vector<uint8_t> FromBase64(const std::string& text)
{
    std::vector<uint8_t> bytes;
    uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        // Skips the padding "=" and any line breaks, and with them any other character outside the
        // alphabet. Damaged text thus shows only by its length, which PixelsInDom checks.
        if (value < 0)
            continue;
        group = (group << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>((group >> bits) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace

void WriteSceneModule(const std::filesystem::path& dir, const Look& look, const FixedFrame& fixed,
                      const std::string& extra)
{
    // Derived from the same model-view matrix that is written below, so that the page need not
    // work it out itself.
    const std::array<float, 9> normalMatrix = NormalMatrix(fixed.ModelView);
    // Replaces an earlier scene.js, but doesn't create the directory, which has to exist. The text
    // in extra goes in unchanged before the closing brace, so it must consist of whole properties,
    // each ending in a comma, or be empty.
    std::ofstream out(dir / "scene.js");
    out << "export const Scene = {\n"
        << "    width: " << ShaderViewWidth << ",\n"
        << "    height: " << ShaderViewHeight << ",\n"
        << "    modelView: " << Floats(fixed.ModelView.data(), 16) << ",\n"
        << "    projection: " << Floats(fixed.Projection.data(), 16) << ",\n"
        << "    normalMatrix: " << Floats(normalMatrix.data(), 9) << ",\n"
        << "    triangles: new Float32Array("
        << Floats(fixed.Triangles.data(), fixed.Triangles.size()) << "),\n"
        << "    textured: " << (look.MaterialItem == PictureItem ? "true" : "false") << ",\n"
        << "    glass: " << (look.Glass ? "true" : "false") << ",\n"
        << "    view3D: " << (look.View3D ? "true" : "false") << ",\n"
        << "    additive: " << (GlassBlendOf(look).Source == BlendFactor::One ? "true" : "false")
        << ",\n"
        << "    material: " << Picture(MaterialPicture()) << ",\n"
        << "    background: " << Picture(BackgroundPicture()) << ",\n"
        << "    backgroundExtent: " << BackgroundExtent << ",\n"
        << "    backgroundDepth: " << BackgroundDepth << ",\n"
        << "    backgroundRepeats: " << BackgroundRepeats << ",\n"
        << extra << "};\n";
}

void WriteReportModule(const std::filesystem::path& dir)
{
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement.
    std::ofstream(dir / "report.js") << ReportModule;
}

// Gives either the pixels or nothing with the reason in error; on success error is left as it was.
std::optional<ReportedPixels> PixelsInDom(const std::string& dom, int width, int height,
                                          std::string& error)
{
    const std::optional<std::string> errors = PreText(dom, "errors");
    const std::optional<std::string> pixels = PreText(dom, "pixels");
    // Looked at before the pixels, because a page can report an error and still have drawn
    // something. Such a picture must not be taken for a result.
    if (errors.has_value() && !errors->empty()) {
        error = "the page reported:\n" + *errors;
        return std::nullopt;
    }
    if (!pixels.has_value() || pixels->empty()) {
        error = "the page reported no pixels (its scripts did not run to the end)";
        return std::nullopt;
    }
    const std::vector<uint8_t> rgba = FromBase64(*pixels);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The loop below reads four bytes for each pixel without further checks, so it depends on this
    // exact size.
    if (rgba.size() != count * 4) {
        error = "the page reported " + std::to_string(rgba.size()) + " bytes, not " +
                std::to_string(count * 4);
        return std::nullopt;
    }
    // Premultiplied: what shows is the colour plus the page's white where
    // alpha leaves it.
    std::vector<uint8_t> shown(count * 3);
    ReportedPixels result;
    result.Alpha.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const int alpha = rgba[i * 4 + 3];
        for (size_t c = 0; c < 3; ++c) {
            // A colour of 100 with alpha 128 shows as 100 + 127 = 227. A colour larger than its
            // alpha can go past the end, as 200 + 127 = 327 does, and is cut to 255 before it is
            // stored in a byte.
            const int value = rgba[i * 4 + c] + (255 - alpha);
            shown[i * 3 + c] = static_cast<uint8_t>(value > 255 ? 255 : value);
        }
        // Kept apart because the shown colour has the white already mixed in, and the alpha can't
        // be told from it any more.
        result.Alpha[i] = static_cast<uint8_t>(alpha);
    }
    // The rows stay in the order the page sent them, which for readPixels is from the bottom up.
    result.Shown = Frame::FromRgb(width, height, std::move(shown));
    return result;
}
