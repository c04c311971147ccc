#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/Look.h"

// A picture the page embeds: Width x Height pixels of red, green, blue bytes,
// bottom row first, as the program's textures take them. No pixels: none.
struct WebPagePicture {
    int Width = 0;
    int Height = 0;
    const uint8_t* Rgb = nullptr;
};

// `text` as a JavaScript string literal, which cannot end a page's script.
std::string JavaScriptString(const std::string& text);

// One self-contained HTML page that shows `look` as the preview does, in a
// WebGL 2 canvas of width x height pixels, turned by `orientation` (the
// model's rotation, column-major, as the frame has it), and turns with the
// mouse: the GLSL ES 3.00 text of the look, the slab or the sphere, the
// background and the pictures are all in the page. It loads nothing: its
// Content-Security-Policy allows no connection, no script or picture from
// anywhere but the page itself.
std::string WebPageHtml(const Look& look, const WebPagePicture& material,
                        const WebPagePicture& background, int width, int height,
                        const std::array<double, 16>& orientation);
