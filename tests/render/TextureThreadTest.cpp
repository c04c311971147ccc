// Textures built on a thread of their own, in a context that shares them
// with the view's: what the view reads back, a cancelled upload, deletion.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "pictures/levels/LoadWork.h"
#include "pictures/levels/MipmapChain.h"
#include "render/EglBinding.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureThread.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

namespace {

RgbImage Noise(int32_t width, int32_t height)
{
    // The seed depends on the size alone, so two calls with the same size are expected to give the
    // same picture: 1024 x 512 has the seed 1024 + 31 * 512 = 16896. Tests use this to build a
    // second copy for comparison.
    return NoisePicture(width, height, static_cast<uint32_t>(width + 31 * height));
}

std::vector<uint8_t> Bytes(const RgbImage& image)
{
    return {image.Data.get(), image.Data.get() + size_t(image.SizeX) * size_t(image.SizeY) * 3};
}

// How an upload ended: a name with no error is a finished texture, and 0 with no error is a
// cancelled upload. The latter is also what UploadAndWait returns after its deadline, together
// with a recorded failure.
struct Result {
    GLuint Name = 0;
    std::string Error;
};

// Uploads on `thread` and waits for the end, with a deadline.
Result UploadAndWait(TextureThread& thread, MipmapLevels levels,
                     const std::shared_ptr<LoadControl>& control)
{
    // Shared with the callback, so one that arrives after the deadline, when this function has
    // returned, still has a promise to set. The callback must run at most once: a second set_value
    // would throw.
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    thread.Upload(std::move(levels), control, [promise](GLuint name, const std::string& error) {
        promise->set_value({name, error});
    });
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the upload did not end";
        return {};
    }
    return result.get();
}

class TextureThreadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetupRenderContext(context_, binding_, messages_)); }
    void TearDown() override { ReleaseRenderContext(context_, messages_); }

    // Members go in reverse order, so the binding outlives the context and the messages. The
    // TextureThread is local to a test's body and is gone before TearDown releases the view's
    // context.
    EglBinding binding_{16, 16};
    RecordingMessages messages_;
    RenderContext context_;
};

TEST_F(TextureThreadTest, TheViewDrawsWhatTheThreadBuilt)
{
    TextureThread thread(binding_.CreateSharedContext());
    ASSERT_TRUE(thread.Ready());
    const RgbImage picture = Noise(1024, 512);
    MipmapLevels levels = BuildMipmapLevels(Noise(1024, 512), {1024, 512});
    // Copied now because the levels are moved into the upload below.
    const std::vector<uint8_t> levelOne = Bytes(levels[1]);
    auto control = std::make_shared<LoadControl>();
    // The total is this upload's work alone, so the fraction of 1.0 checked below stands for the
    // whole upload.
    control->AddTotal(UploadWork({1024, 512}));

    const Result uploaded = UploadAndWait(thread, std::move(levels), control);
    ASSERT_EQ(uploaded.Error, "");
    ASSERT_NE(uploaded.Name, 0u);
    EXPECT_EQ(control->Fraction(), 1.0);

    // Read back in the view's own context.
    glBindTexture(GL_TEXTURE_2D, uploaded.Name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Level 0 takes 1024 * 512 * 3 = 1572864 bytes and level 1, with both sides halved, a quarter
    // of that.
    std::vector<uint8_t> zero(size_t(1024) * 512 * 3), one(size_t(512) * 256 * 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, zero.data());
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGB, GL_UNSIGNED_BYTE, one.data());
    EXPECT_TRUE(zero == Bytes(picture));
    EXPECT_TRUE(one == levelOne);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);

    // Jobs run in order: once a later upload has ended, the deletion has
    // been done.
    thread.Delete(uploaded.Name);
    // A tiny upload whose end can be waited for, which Delete does not offer here.
    const Result after = UploadAndWait(thread, BuildMipmapLevels(Noise(2, 2), {2, 2}),
                                       std::make_shared<LoadControl>());
    EXPECT_FALSE(glIsTexture(uploaded.Name));
    // Names are shared between the two contexts, so the view's can delete what the thread made.
    glDeleteTextures(1, &after.Name);
}

TEST_F(TextureThreadTest, ACancelledUploadLeavesNoTexture)
{
    TextureThread thread(binding_.CreateSharedContext());
    ASSERT_TRUE(thread.Ready());
    auto control = std::make_shared<LoadControl>();
    // Cancelled before the upload is queued, so the outcome does not depend on how fast the thread
    // runs.
    control->Cancel();
    const Result cancelled =
        UploadAndWait(thread, BuildMipmapLevels(Noise(4096, 1024), {4096, 1024}), control);
    EXPECT_EQ(cancelled.Name, 0u);
    EXPECT_EQ(cancelled.Error, "");
    int live = 0;
    // glIsTexture is false for a name that was generated but never bound, so this counts textures
    // that really came into being, among the low names 1 to 63.
    for (GLuint name = 1; name < 64; ++name)
        live += glIsTexture(name) == GL_TRUE ? 1 : 0;
    EXPECT_EQ(live, 0);
}

TEST_F(TextureThreadTest, AFrameThatNeverEndsOnlySlowsTheUpload)
{
    // Declared before the thread, which is given its address, so it is destroyed after it.
    FrameGate frames;
    TextureThread thread(binding_.CreateSharedContext(), &frames);
    ASSERT_TRUE(thread.Ready());
    // Level 0 alone is three strips, each waiting out the frame as long as
    // it may.
    const FrameGate::Drawing drawing(frames);
    auto control = std::make_shared<LoadControl>();
    control->AddTotal(UploadWork({4096, 1024}));
    // The drawing above lasts until the test ends, so the upload can finish only by giving up its
    // waits. If it waited for the frame's end, the deadline in UploadAndWait would report it.
    const Result uploaded =
        UploadAndWait(thread, BuildMipmapLevels(Noise(4096, 1024), {4096, 1024}), control);
    ASSERT_EQ(uploaded.Error, "");
    EXPECT_NE(uploaded.Name, 0u);
    EXPECT_EQ(control->Fraction(), 1.0);
    glDeleteTextures(1, &uploaded.Name);
}

TEST_F(TextureThreadTest, WithoutASharedContextItIsNotReady)
{
    // A null context must still give an object that can be asked and destroyed; nothing is
    // uploaded on it.
    TextureThread thread(nullptr);
    EXPECT_FALSE(thread.Ready());
}

}  // namespace
