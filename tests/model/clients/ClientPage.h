#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Look.h"
#include "tests/model/shadercode/FixedFrameCapture.h"
#include "tests/model/shadercode/ShaderScene.h"
#include "tests/support/Frame.h"

// What the client tests share: the looks they draw, the scene module a page
// draws them from, and the pixels a page reports back.

// The looks tried in each client: the start-up look, colour and picture,
// exponents 1 and 128, glass, the sphere, the reflection square-on and
// turned, the back of the face. The slab's face is drawn in the 2D view
// (its sides are no part of the look); the sphere in the 3D view.
struct ClientLook {
    const char* Name;
    int Switches;  // as LookOf has them
    int TrackPosition;
    Turn View;
    // The whole material and light; the preview's own in ClientLooks.
    SurfaceMaterial Surface;
    SceneLight Light;
};
extern const ClientLook ClientLooks[13];
// The looks with a material and light of their own the shader tests draw
// (WholeLooks): what the texts then declare and list must reach the client.
std::vector<ClientLook> WholeMaterialClientLooks();
void PrintTo(const ClientLook& look, std::ostream* out);

// The look a case draws.
Look LookOfCase(const ClientLook& c);

// The bound on the mean difference from the program's frame: 1 level
// without a picture, 2 with one.
double MeanLevelsBoundFor(const Look& look);

// Writes `scene.js`, an ES module exporting `Scene`: the view's size, the
// fixed frame's matrices (and the normal matrix), its captured triangles
// (11 floats a vertex: position xyzw, normal, texture coordinates stpq),
// the look's switches, the two pictures as base64 RGB (bottom row first),
// the background's extent, depth and repeats, and `extra`'s members.
void WriteSceneModule(const std::filesystem::path& dir, const Look& look, const FixedFrame& fixed,
                      const std::string& extra = "");

// Writes `report.js`, the module a page reports with: `report(gl, w, h)` puts
// the canvas's RGBA pixels into <pre id="pixels"> as base64, `fail(e)` and
// every console error or warning go to <pre id="errors">; `rgbaTexture(THREE,
// picture)` and `rgbaOf(picture)` make a picture of scene.js drawable.
void WriteReportModule(const std::filesystem::path& dir);

// The pixels a page reported, composited over the page's white as the
// browser shows a canvas with premultiplied alpha, and the alpha itself.
struct ReportedPixels {
    Frame Shown;
    std::vector<uint8_t> Alpha;
};

// The pixels in `dom`, or nothing with the page's errors (or why there are
// none) in `error`.
std::optional<ReportedPixels> PixelsInDom(const std::string& dom, int width, int height,
                                          std::string& error);
