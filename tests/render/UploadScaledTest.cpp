// A picture whose sides are not powers of two reaches its texture whole.
#include <gtest/gtest.h>

#include <vector>

#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "render/EglBinding.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

// The picture has one flat colour, so a stretched copy still matches it, while a row or column
// left unwritten shows up as a texel of another colour.
TEST(UploadScaled, EveryRowAndColumnOfTheTextureHoldsThePicture)
{
    EglBinding binding(16, 16);
    RenderContext context;
    RecordingMessages messages;
    ASSERT_TRUE(SetupRenderContext(context, binding, messages));

    // The sizes put the odd side in the width only (96), in the height only (100), then in both
    // (100 and 60).
    for (const auto& [width, height] :
         std::vector<std::pair<int32_t, int32_t>>{{96, 64}, {64, 100}, {100, 60}}) {
        const RgbImage image = SolidPicture(width, height, {40, 160, 220});
        TextureSlots slots = {0, 0};
        ASSERT_EQ(UploadTextureSlot(slots, MaterialSlot, image), "");
        glBindTexture(GL_TEXTURE_2D, slots[MaterialSlot]);
        // The size is asked of the texture, as the upload may have picked sides other than the
        // picture's.
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<uint8_t> texels(size_t(w) * size_t(h) * 3);
        // The default alignment of 4 would pad rows whose 3 * w bytes are no multiple of 4,
        // upsetting the index below and overrunning the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        for (GLint y = 0; y < h; ++y)
            for (GLint x = 0; x < w; ++x) {
                const uint8_t* t = &texels[(size_t(y) * size_t(w) + size_t(x)) * 3];
                ASSERT_TRUE(t[0] == 40 && t[1] == 160 && t[2] == 220)
                    << width << "x" << height << " texel " << x << "," << y << " is " << int(t[0])
                    << "," << int(t[1]) << "," << int(t[2]);
            }
        glDeleteTextures(1, &slots[MaterialSlot]);
    }
    ReleaseRenderContext(context, messages);
    EXPECT_TRUE(messages.Shown.empty());
}
