#pragma once

#include <cstdint>
#include <vector>

#include "pictures/LoadControl.h"
#include "pictures/RgbImage.h"

// The size of a texture's level 0.
struct TextureSize {
    int32_t Width = 0;
    int32_t Height = 0;

    bool operator==(const TextureSize&) const = default;
};

// The level-0 size GLU's mipmap builder gives a width x height picture: each
// side the power of two it picks (TextureSide), then, while either side is
// larger than `largest`, both sides halved together, as GLU shrinks a
// texture its proxy check refuses.
TextureSize TextureSizeFor(int32_t width, int32_t height, int32_t largest);

// A texture's levels, level 0 first, down to 1 x 1.
using MipmapLevels = std::vector<RgbImage>;

// The level below a power-of-two `level`, as GLU's mipmap builder computes
// it: both sides halved (a side of 1 stays 1), each texel the mean of the
// 2 x 2 texels above it rounded to nearest, halves up; when one side is 1,
// the mean of the 2 texels above it rounded down. Large levels are split
// into bands of rows on several threads. Throws std::bad_alloc.
RgbImage HalveLevel(const RgbImage& level, LoadControl* control = nullptr);

// Every level of the texture for `image` at `size`: level 0 is the picture
// itself when it has that size, otherwise the picture scaled to it by area
// averaging (ScalePicture, after which the picture is freed); each level
// after it is HalveLevel of the one above. Advances `control` row by row
// (LevelWork in all, LoadWork.h; whoever set its total counted them) and returns no
// levels once it is cancelled. Throws std::bad_alloc.
MipmapLevels BuildMipmapLevels(RgbImage image, TextureSize size, LoadControl* control = nullptr);
