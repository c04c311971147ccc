// Textures built on a thread of their own, in a context that shares them
// with the view's: what the view reads back, a cancelled upload, deletion,
// and storage made before the levels are ready.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "pictures/Refusal.h"
#include "pictures/levels/LoadWork.h"
#include "pictures/levels/MipmapChain.h"
#include "render/EglBinding.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureThread.h"
#include "tests/support/GLFaults.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

namespace {

RgbImage Noise(int32_t width, int32_t height)
{
    return NoisePicture(width, height, static_cast<uint32_t>(width + 31 * height));
}

std::vector<uint8_t> Bytes(const RgbImage& image)
{
    return {image.Data.get(), image.Data.get() + size_t(image.SizeX) * size_t(image.SizeY) * 3};
}

struct Result {
    GLuint Name = 0;
    std::string Error;
};

// Uploads on `thread` (into `storage`, when given) and waits for the end,
// with a deadline.
Result UploadAndWait(TextureThread& thread, MipmapLevels levels,
                     const std::shared_ptr<LoadControl>& control,
                     std::shared_ptr<EarlyStorage> storage = nullptr)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    thread.Upload(
        std::move(levels), control,
        [promise](GLuint name, const std::string& error) {
            promise->set_value({name, error});
        },
        std::move(storage));
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the upload did not end";
        return {};
    }
    return result.get();
}

// Texture names alive in the current context.
std::vector<GLuint> LiveTextures()
{
    std::vector<GLuint> live;
    for (GLuint name = 1; name < 64; ++name)
        if (glIsTexture(name) == GL_TRUE)
            live.push_back(name);
    return live;
}

// The jobs queued on `thread` before this have run.
void WaitForJobs(TextureThread& thread)
{
    const Result sync = UploadAndWait(thread, BuildMipmapLevels(Noise(1, 1), {1, 1}),
                                      std::make_shared<LoadControl>());
    glDeleteTextures(1, &sync.Name);
}

class TextureThreadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetupRenderContext(context_, binding_, messages_)); }
    void TearDown() override { ReleaseRenderContext(context_, messages_); }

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
    const std::vector<uint8_t> levelOne = Bytes(levels[1]);
    auto control = std::make_shared<LoadControl>();
    control->AddTotal(UploadWork({1024, 512}));

    const Result uploaded = UploadAndWait(thread, std::move(levels), control);
    ASSERT_EQ(uploaded.Error, "");
    ASSERT_NE(uploaded.Name, 0u);
    EXPECT_EQ(control->Fraction(), 1.0);

    // Read back in the view's own context.
    glBindTexture(GL_TEXTURE_2D, uploaded.Name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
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
    const Result after = UploadAndWait(thread, BuildMipmapLevels(Noise(2, 2), {2, 2}),
                                       std::make_shared<LoadControl>());
    EXPECT_FALSE(glIsTexture(uploaded.Name));
    glDeleteTextures(1, &after.Name);
}

TEST_F(TextureThreadTest, ACancelledUploadLeavesNoTexture)
{
    TextureThread thread(binding_.CreateSharedContext());
    ASSERT_TRUE(thread.Ready());
    auto control = std::make_shared<LoadControl>();
    control->Cancel();
    const Result cancelled =
        UploadAndWait(thread, BuildMipmapLevels(Noise(4096, 1024), {4096, 1024}), control);
    EXPECT_EQ(cancelled.Name, 0u);
    EXPECT_EQ(cancelled.Error, "");
    int live = 0;
    for (GLuint name = 1; name < 64; ++name)
        live += glIsTexture(name) == GL_TRUE ? 1 : 0;
    EXPECT_EQ(live, 0);
}

TEST_F(TextureThreadTest, AFrameThatNeverEndsOnlySlowsTheUpload)
{
    FrameGate frames;
    TextureThread thread(binding_.CreateSharedContext(), &frames);
    ASSERT_TRUE(thread.Ready());
    // Level 0 alone is three strips, each waiting out the frame as long as
    // it may.
    const FrameGate::Drawing drawing(frames);
    auto control = std::make_shared<LoadControl>();
    control->AddTotal(UploadWork({4096, 1024}));
    const Result uploaded =
        UploadAndWait(thread, BuildMipmapLevels(Noise(4096, 1024), {4096, 1024}), control);
    ASSERT_EQ(uploaded.Error, "");
    EXPECT_NE(uploaded.Name, 0u);
    EXPECT_EQ(control->Fraction(), 1.0);
    glDeleteTextures(1, &uploaded.Name);
}

TEST_F(TextureThreadTest, StorageMadeAheadIsWhatTheLevelsFill)
{
    TextureThread thread(binding_.CreateSharedContext());
    ASSERT_TRUE(thread.Ready());
    const TextureSize size{512, 256};
    const uint64_t storageUnits = TextureTexels(size) * load_work::StoredTexel;
    // More than the upload's work: the storage's units counted twice would
    // show.
    auto control = std::make_shared<LoadControl>();
    control->AddTotal(UploadWork(size) + storageUnits);
    auto storage = std::make_shared<EarlyStorage>();
    thread.MakeStorage(storage, size, control);
    WaitForJobs(thread);

    // The texture is there, every level's storage made, before any level is
    // given; its units are counted once it is made.
    const std::vector<GLuint> made = LiveTextures();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(control->Done(), storageUnits);
    glBindTexture(GL_TEXTURE_2D, made[0]);
    GLint width = 0, levels = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(levels, 10);

    const RgbImage picture = Noise(512, 256);
    MipmapLevels built = BuildMipmapLevels(Noise(512, 256), size);
    const std::vector<uint8_t> last = Bytes(built.back());
    const Result uploaded = UploadAndWait(thread, std::move(built), control, storage);
    ASSERT_EQ(uploaded.Error, "");
    EXPECT_EQ(uploaded.Name, made[0]);
    EXPECT_EQ(control->Done(), UploadWork(size));
    glBindTexture(GL_TEXTURE_2D, uploaded.Name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> zero(size_t(512) * 256 * 3), one(3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, zero.data());
    glGetTexImage(GL_TEXTURE_2D, 9, GL_RGB, GL_UNSIGNED_BYTE, one.data());
    EXPECT_TRUE(zero == Bytes(picture));
    EXPECT_TRUE(one == last);
    glDeleteTextures(1, &uploaded.Name);
}

TEST_F(TextureThreadTest, StorageNotUploadedIsDeleted)
{
    const TextureSize size{256, 256};
    {
        TextureThread thread(binding_.CreateSharedContext());
        ASSERT_TRUE(thread.Ready());
        // Dropped once made.
        auto dropped = std::make_shared<EarlyStorage>();
        thread.MakeStorage(dropped, size, std::make_shared<LoadControl>());
        thread.DropStorage(dropped);
        // Never made for a load already cancelled.
        auto cancelled = std::make_shared<LoadControl>();
        cancelled->Cancel();
        thread.MakeStorage(std::make_shared<EarlyStorage>(), size, cancelled);
        WaitForJobs(thread);
        EXPECT_TRUE(LiveTextures().empty());
        EXPECT_EQ(cancelled->Done(), 0u);
        // Left when the thread ends.
        thread.MakeStorage(std::make_shared<EarlyStorage>(), size, std::make_shared<LoadControl>());
        WaitForJobs(thread);
        EXPECT_EQ(LiveTextures().size(), 1u);
    }
    EXPECT_TRUE(LiveTextures().empty());
}

TEST_F(TextureThreadTest, StorageThatCannotBeMadeRefusesTheUpload)
{
    TextureThread thread(binding_.CreateSharedContext());
    ASSERT_TRUE(thread.Ready());
    const TextureSize size{256, 128};
    auto control = std::make_shared<LoadControl>();
    control->AddTotal(UploadWork(size));
    auto storage = std::make_shared<EarlyStorage>();
    FailNextGLStep(GLStep::TexImage, GL_OUT_OF_MEMORY);
    thread.MakeStorage(storage, size, control);
    WaitForJobs(thread);
    EXPECT_TRUE(GLFaultHappened());
    ClearGLFaults();
    // The load is stopped, and its upload ends with the message.
    EXPECT_TRUE(control->Cancelled());
    const Result refused =
        UploadAndWait(thread, BuildMipmapLevels(Noise(256, 128), size), control, storage);
    EXPECT_EQ(refused.Name, 0u);
    EXPECT_EQ(refused.Error, OutOfMemoryMessage);
    EXPECT_TRUE(LiveTextures().empty());
}

TEST_F(TextureThreadTest, WithoutASharedContextItIsNotReady)
{
    TextureThread thread(nullptr);
    EXPECT_FALSE(thread.Ready());
}

}  // namespace
