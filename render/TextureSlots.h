#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/PictureSlots.h"
#include "pictures/LoadControl.h"
#include "pictures/RgbImage.h"
#include "render/GL.h"
#include "render/RenderContext.h"

// The preview's two textures by OpenGL name, in BackgroundSlot and
// MaterialSlot; 0 is the default texture, which holds no picture.
using TextureSlots = std::array<GLuint, 2>;

// The largest texture side the current context takes (GL_MAX_TEXTURE_SIZE).
int32_t LargestTextureSide();

// Builds a mipmapped RGB texture from `image` under a new name in
// slots[index] and deletes the name the slot held before: the picture
// brought to its texture size (TextureSizeFor), its levels built
// (BuildMipmapLevels) and uploaded level by level. Needs a current context.
// Returns an empty string, or the message for a texture that could not be
// built (the slot then keeps its texture). The first form takes the pixels
// over, the second works on a copy.
std::string UploadTextureSlot(TextureSlots& slots, int index, RgbImage&& image);
std::string UploadTextureSlot(TextureSlots& slots, int index, const RgbImage& image);

// Reads the picture file at `path` (LoadPictureFile) into slots[index]. Returns an empty string on
// success, or the loader's message; on failure the slot is left as it was.
// Without a ready context the file is still read and checked, but no GL call
// is made. Reading and decoding have LoadTimeBudget on `control`'s clock
// (the first form's control is its own): a load stopped by it fails with the
// message of Refusal::TookTooLong, and control.TimedOut() is then true.
std::string LoadTextureSlot(TextureSlots& slots, const std::string& path, int index,
                            const RenderContext& context, LoadControl& control);
std::string LoadTextureSlot(TextureSlots& slots, const std::string& path, int index,
                            const RenderContext& context);

// Pictures are loaded into slots of their own first when several must load
// or none change. Gives `staged[index]` to `slots[index]`, deleting the
// texture that slot held; staged[index] becomes 0. Needs a current context
// whenever either slot holds a texture.
void MoveTextureSlot(TextureSlots& staged, TextureSlots& slots, int index);

// Deletes the texture named `name`; 0 names none. Needs a current context
// whenever `name` is not 0.
void DeleteTexture(GLuint name);

// Deletes the textures the slots hold, leaving every slot 0. Needs a current
// context whenever a slot holds a texture.
void DeleteTextureSlots(TextureSlots& slots);
