#pragma once

#include <cstdint>

// The side a texture is given for a picture side: a power of two, the one
// GLU's mipmap builder picks (sides of 1.5 * 2^k and above round up), and at
// most `largest`.
int32_t TextureSide(int32_t side, int32_t largest);
