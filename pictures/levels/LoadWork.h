#pragma once

#include <cstdint>

#include "pictures/LoadControl.h"
#include "pictures/levels/MipmapChain.h"

// What each step of a picture load costs, for its progress: every step is
// counted by the pixels it works through, each weighted by about the time
// a pixel of that step takes (measured on a 16384 x 16384 bitmap's load:
// decoding a pixel takes about three and a half times as long as uploading
// a texel, making a level's texel about one and a half times, and the
// driver's storage, zeroed on fresh pages, about three times). The bar then
// moves at about the same pace through the whole load, instead of the
// small levels counting as much as the full-size one; while the storage is
// made, one call to the driver, it moves as the driver's memory grows
// (LoadControl's long step).
namespace load_work {

inline constexpr uint64_t DecodedPixel = 7;
// A pixel read or written by one pass of the scaler.
inline constexpr uint64_t ScaledPixel = 2;
// A texel of a level made from the one above it.
inline constexpr uint64_t HalvedTexel = 3;
// A texel of the driver's storage for the texture, made before any is given.
inline constexpr uint64_t StoredTexel = 6;
inline constexpr uint64_t UploadedTexel = 2;

}  // namespace load_work

// The units of a row of the scaler's pass across (a row of the picture made
// `outWidth` wide) and of its pass down (a row of the scaled picture, from
// the rows of the pass across it averages).
uint64_t ScaleAcrossRowUnits(int32_t inWidth, int32_t outWidth);
uint64_t ScaleDownRowUnits(int32_t inHeight, int32_t outWidth, int32_t outHeight);

// The units of a level `width` x `height` made from the one above it.
uint64_t HalvedLevelUnits(int32_t width, int32_t height);

// Every texel of the texture's levels, level 0 `size`.
uint64_t TextureTexels(TextureSize size);

// What BuildMipmapLevels works through for a width x height picture and a
// texture of `size`: the scaler's two passes when the sizes differ, and
// every level after the first.
uint64_t LevelWork(int32_t width, int32_t height, TextureSize size);

// The upload of a texture of `size`: its storage and every texel given.
uint64_t UploadWork(TextureSize size);

// The whole load of a width x height picture into a texture whose sides are
// at most `largest`, for LoadControl::SetPictureWork.
LoadControl::PictureWork PictureLoadWork(int32_t width, int32_t height, int32_t largest);
