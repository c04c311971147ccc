// Many frames across every mode and many picture loads into both slots: the
// GL state, the texture names and the process's memory stay where they were.
#include <gtest/gtest.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/FrameRenderer.h"
#include "render/ModelRotation.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "render/TextureSlots.h"
#include "tests/support/BmpBuilder.h"
#include "render/EglBinding.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Bytes the process's allocator has handed out and not had back, in kB: what
// a leak through malloc or new (ours or the driver's) adds to. Unlike the
// resident size it does not move with where the allocator and the driver's
// threads happen to place things.
long HeapKilobytesInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

std::string WritePicture(const std::filesystem::path& path, int width, int height, uint8_t shade)
{
    bmp_test::BmpBuilder picture = bmp_test::BmpBuilder::Info(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row(bmp_test::StoredRowBytes(width, 24), 0);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = shade;
            row[size_t(x) * 3 + 1] = uint8_t(x * 4);
            row[size_t(x) * 3 + 2] = uint8_t(y * 4);
        }
        picture.Row(row);
    }
    const std::vector<uint8_t> bytes = picture.Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// Every combination of the settings a frame reads, one after the other.
FrameInputs ModeNumber(int n, const TextureSlots& slots)
{
    FrameInputs frame;
    frame.Textures = slots;
    frame.Settings.MaterialItem = (n & 1) != 0 ? PictureItem : SingleColorItem;
    frame.Settings.Glass = (n & 2) != 0;
    frame.Settings.SphereMode = (n & 4) != 0;
    frame.Settings.View3D = (n & 8) != 0;
    frame.Settings.EnvMapping = (n & 16) != 0;
    frame.Settings.TrackPosition = (n * 7) % 128;
    return frame;
}

GLint ModelViewDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

TEST(Soak, TenThousandFramesAndTwoThousandLoadsLeaveNothingBehind)
{
    EglBinding binding(320, 240);
    RenderContext context;
    RecordingMessages messages;
    ASSERT_TRUE(SetupRenderContext(context, binding, messages));
    EnableLightingAndTexturing();
    ReshapeView(320, 240);

    const ScratchDirectory dir;
    const std::string background = WritePicture(dir.path() / "background.bmp", 64, 64, 40);
    const std::string material = WritePicture(dir.path() / "material.bmp", 48, 30, 200);

    TextureSlots slots = {0, 0};
    const GLint depth = ModelViewDepth();
    ModelOrientation orientation;
    long residentAfterWarmUp = 0;
    long heapAfterWarmUp = 0;
    constexpr int Iterations = 1000;
    constexpr int FramesPerIteration = 10;
    for (int i = 0; i < Iterations; ++i) {
        ASSERT_EQ(LoadTextureSlot(slots, background, BackgroundSlot, context), "");
        ASSERT_EQ(LoadTextureSlot(slots, material, MaterialSlot, context), "");
        for (int f = 0; f < FramesPerIteration; ++f) {
            orientation = TurnedByDrag(orientation, 3, -2);
            FrameInputs frame = ModeNumber(i * FramesPerIteration + f, slots);
            frame.Orientation = orientation;
            RenderFrame(frame, context);
        }
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after iteration " << i;
        if (i == 99) {
            glFinish();
            residentAfterWarmUp = static_cast<long>(ProcessStatusBytes("VmRSS") / 1024);
            heapAfterWarmUp = HeapKilobytesInUse();
        }
    }
    glFinish();
    const long residentAtEnd = static_cast<long>(ProcessStatusBytes("VmRSS") / 1024);
    const long heapAtEnd = HeapKilobytesInUse();

    EXPECT_EQ(ModelViewDepth(), depth);
    EXPECT_EQ(binding.SwapCount(), Iterations * FramesPerIteration);
    // Only the two textures in the slots are alive: every earlier name has
    // been deleted, so none of the names handed out before is a texture.
    GLuint live = 0;
    for (GLuint name = 1; name <= slots[BackgroundSlot] + slots[MaterialSlot] + 16; ++name)
        live += glIsTexture(name) == GL_TRUE ? 1 : 0;
    EXPECT_EQ(live, 2u);
    EXPECT_TRUE(glIsTexture(slots[BackgroundSlot]));
    EXPECT_TRUE(glIsTexture(slots[MaterialSlot]));
    // Leaking the smaller picture once a load would add nearly 4 MB over
    // these 900 iterations, and 1 kB a load already fails the heap check.
    // Measured: the heap in use stays within 64 kB; the resident size moved
    // by up to 3 MB on two busy cores, so it only backs the heap check up
    // for memory the driver maps itself.
    EXPECT_LT(heapAtEnd - heapAfterWarmUp, 512)
        << "the heap in use grew from " << heapAfterWarmUp << " kB to " << heapAtEnd << " kB";
    EXPECT_LT(residentAtEnd - residentAfterWarmUp, 8192)
        << "resident memory grew from " << residentAfterWarmUp << " kB to " << residentAtEnd
        << " kB";
    RecordProperty("ResidentAfterWarmUpKB", std::to_string(residentAfterWarmUp));
    RecordProperty("ResidentAtEndKB", std::to_string(residentAtEnd));
    RecordProperty("HeapAfterWarmUpKB", std::to_string(heapAfterWarmUp));
    RecordProperty("HeapAtEndKB", std::to_string(heapAtEnd));
    std::printf("resident memory: %ld kB after 100 iterations, %ld kB after %d; heap in use: %ld "
                "kB, %ld kB\n",
                residentAfterWarmUp, residentAtEnd, Iterations, heapAfterWarmUp, heapAtEnd);

    ReleaseRenderContext(context, messages);
    EXPECT_TRUE(messages.Shown.empty());
}

}  // namespace
