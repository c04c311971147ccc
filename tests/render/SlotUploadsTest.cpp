// The uploads of picture loads into a pair of texture slots, on a texture
// thread and on the view's thread: a texture put into its slot, the one it
// replaced kept until released, the view's thread's uploads stepped a strip
// at a time and dropped, and the end with an upload under way. Built with
// ThreadSanitizer too (scripts/test-threads).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "pictures/Refusal.h"
#include "pictures/levels/LoadWork.h"
#include "pictures/levels/MipmapChain.h"
#include "render/EglBinding.h"
#include "render/FrameGate.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/SlotUploads.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

namespace {

constexpr auto Deadline = std::chrono::seconds(60);

// Whether `holds` comes to hold before the deadline.
bool Eventually(const std::function<bool()>& holds)
{
    const auto until = std::chrono::steady_clock::now() + Deadline;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

enum class Uploads { OnTextureThread, OnThisThread };

void PrintTo(Uploads uploads, std::ostream* out)
{
    *out << (uploads == Uploads::OnTextureThread ? "uploads on a texture thread"
                                                 : "uploads on the view's thread");
}

std::string Name(const testing::TestParamInfo<Uploads>& info)
{
    return info.param == Uploads::OnTextureThread ? "TextureThread" : "ThisThread";
}

struct Result {
    GLuint Name = 0;
    std::string Error;
};

class SlotUploadsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetupRenderContext(context_, binding_, messages_)); }
    void TearDown() override
    {
        uploads_.reset();
        binding_.MakeCurrent();
        DeleteTextureSlots(slots_);
        ReleaseRenderContext(context_, messages_);
        EXPECT_TRUE(messages_.Shown.empty());
    }

    // The uploads, on a texture thread of their own or on this thread, and
    // with the view's context to be had or not.
    SlotUploads& Make(Uploads where, FrameGate* frames = nullptr)
    {
        uploads_ = std::make_unique<SlotUploads>(
            slots_,
            [this, where]() -> std::unique_ptr<SharedGLContext> {
                if (where == Uploads::OnThisThread)
                    return nullptr;
                return binding_.CreateSharedContext();
            },
            [this] { return contextToBeHad_ && binding_.MakeCurrent(); }, frames);
        return *uploads_;
    }

    static MipmapLevels Levels(int32_t width, int32_t height)
    {
        return BuildMipmapLevels(
            NoisePicture(width, height, static_cast<uint32_t>(width + 31 * height)),
            {width, height});
    }

    static std::shared_ptr<LoadControl> ControlFor(int32_t width, int32_t height)
    {
        auto control = std::make_shared<LoadControl>();
        control->AddTotal(UploadWork({width, height}));
        return control;
    }

    // Uploads a picture of `width` x `height` for `slot` and waits for its
    // end: on the texture thread, or stepped here.
    Result UploadToEnd(int slot, int32_t width, int32_t height)
    {
        auto promise = std::make_shared<std::promise<Result>>();
        std::future<Result> ended = promise->get_future();
        const SlotUploads::Started started =
            uploads_->Upload(slot, Levels(width, height), ControlFor(width, height),
                             [promise](GLuint name, const std::string& error) {
                                 promise->set_value({name, error});
                             });
        if (started == SlotUploads::Started::OnTextureThread) {
            if (ended.wait_for(Deadline) != std::future_status::ready) {
                ADD_FAILURE() << "the upload did not end";
                return {};
            }
            return ended.get();
        }
        EXPECT_EQ(started, SlotUploads::Started::Stepped);
        std::optional<SlotUploads::SteppedEnd> end;
        EXPECT_TRUE(Eventually([&] {
            end = uploads_->Step(std::chrono::milliseconds(8));
            return end.has_value();
        }));
        if (!end)
            return {};
        EXPECT_EQ(end->Slot, slot);
        return {end->Name, end->Error};
    }

    bool IsTexture(GLuint name)
    {
        binding_.MakeCurrent();
        return name != 0 && glIsTexture(name) == GL_TRUE;
    }

    // Texture names alive in the view's context.
    int LiveTextures()
    {
        binding_.MakeCurrent();
        int live = 0;
        for (GLuint name = 1; name < 256; ++name)
            live += glIsTexture(name) == GL_TRUE ? 1 : 0;
        return live;
    }

    EglBinding binding_{16, 16};
    RenderContext context_;
    RecordingMessages messages_;
    TextureSlots slots_ = {0, 0};
    bool contextToBeHad_ = true;
    std::unique_ptr<SlotUploads> uploads_;
};

class SlotUploadsWhereTest : public SlotUploadsTest, public testing::WithParamInterface<Uploads> {};

TEST_P(SlotUploadsWhereTest, TheReplacedTextureGoesOnlyOnceReleased)
{
    SlotUploads& uploads = Make(GetParam());
    const Result first = UploadToEnd(MaterialSlot, 64, 32);
    ASSERT_EQ(first.Error, "");
    ASSERT_TRUE(IsTexture(first.Name));
    uploads.Put(MaterialSlot, first.Name);
    const Result second = UploadToEnd(MaterialSlot, 32, 32);
    ASSERT_EQ(second.Error, "");
    uploads.Put(MaterialSlot, second.Name);

    EXPECT_EQ(slots_[MaterialSlot], second.Name);
    EXPECT_EQ(slots_[BackgroundSlot], 0u);
    // The view may still be drawing it until it has drawn the new one.
    EXPECT_TRUE(IsTexture(first.Name));
    uploads.ReleaseRetired();
    EXPECT_TRUE(Eventually([&] { return !IsTexture(first.Name); }));
    EXPECT_TRUE(IsTexture(second.Name));
    EXPECT_EQ(LiveTextures(), 1);
}

TEST_P(SlotUploadsWhereTest, TakeHandsTheTextureOverAndClearDeletesTheSlots)
{
    SlotUploads& uploads = Make(GetParam());
    const Result material = UploadToEnd(MaterialSlot, 16, 16);
    const Result background = UploadToEnd(BackgroundSlot, 16, 16);
    ASSERT_EQ(material.Error + background.Error, "");
    uploads.Put(MaterialSlot, material.Name);
    uploads.Put(BackgroundSlot, background.Name);

    EXPECT_EQ(uploads.Take(MaterialSlot), material.Name);
    EXPECT_EQ(slots_[MaterialSlot], 0u);
    uploads.Clear();
    EXPECT_EQ(slots_[BackgroundSlot], 0u);
    EXPECT_FALSE(IsTexture(background.Name));
    // The texture taken is the taker's, and is still there.
    EXPECT_TRUE(IsTexture(material.Name));
    binding_.MakeCurrent();
    DeleteTexture(material.Name);
}

INSTANTIATE_TEST_SUITE_P(Uploads, SlotUploadsWhereTest,
                         testing::Values(Uploads::OnTextureThread, Uploads::OnThisThread), Name);

TEST_F(SlotUploadsTest, OnThisThreadAnUploadGoesUpAStripAtATime)
{
    SlotUploads& uploads = Make(Uploads::OnThisThread);
    // Level 0 alone is 6 MiB: several strips.
    const std::shared_ptr<LoadControl> control = ControlFor(2048, 1024);
    ASSERT_EQ(uploads.Upload(MaterialSlot, Levels(2048, 1024), control, {}),
              SlotUploads::Started::Stepped);
    int steps = 0;
    uint64_t done = 0;
    std::optional<SlotUploads::SteppedEnd> end;
    while (!end && steps < 1000) {
        EXPECT_TRUE(uploads.Stepping());
        // No time to go on with: one step each.
        end = uploads.Step(std::chrono::milliseconds(0));
        ++steps;
        EXPECT_GT(control->Done(), done) << "step " << steps;
        done = control->Done();
    }
    ASSERT_TRUE(end.has_value());
    EXPECT_GT(steps, 3);
    EXPECT_EQ(end->Slot, MaterialSlot);
    EXPECT_EQ(end->Error, "");
    EXPECT_TRUE(IsTexture(end->Name));
    EXPECT_EQ(control->Fraction(), 1.0);
    EXPECT_FALSE(uploads.Stepping());
    // The caller owns what Step gave it; the slot is not filled by Step.
    EXPECT_EQ(slots_[MaterialSlot], 0u);
    uploads.Put(MaterialSlot, end->Name);
}

TEST_F(SlotUploadsTest, OnThisThreadANewUploadOrADropDeletesTheOneUnderWay)
{
    SlotUploads& uploads = Make(Uploads::OnThisThread);
    ASSERT_EQ(uploads.Upload(MaterialSlot, Levels(2048, 1024), ControlFor(2048, 1024), {}),
              SlotUploads::Started::Stepped);
    ASSERT_FALSE(uploads.Step(std::chrono::milliseconds(0)).has_value());
    // The storage has been made.
    ASSERT_EQ(LiveTextures(), 1);
    ASSERT_EQ(uploads.Upload(MaterialSlot, Levels(16, 16), ControlFor(16, 16), {}),
              SlotUploads::Started::Stepped);
    // Only the new upload's texture is there: the one it replaced is gone.
    EXPECT_EQ(LiveTextures(), 1);
    std::optional<SlotUploads::SteppedEnd> end;
    ASSERT_TRUE(Eventually([&] {
        end = uploads.Step(std::chrono::milliseconds(8));
        return end.has_value();
    }));
    EXPECT_EQ(end->Error, "");
    EXPECT_EQ(LiveTextures(), 1);
    uploads.Put(MaterialSlot, end->Name);

    ASSERT_EQ(uploads.Upload(BackgroundSlot, Levels(2048, 1024), ControlFor(2048, 1024), {}),
              SlotUploads::Started::Stepped);
    ASSERT_FALSE(uploads.Step(std::chrono::milliseconds(0)).has_value());
    ASSERT_EQ(LiveTextures(), 2);
    uploads.Drop(BackgroundSlot);
    EXPECT_FALSE(uploads.Stepping());
    EXPECT_EQ(LiveTextures(), 1);
    EXPECT_TRUE(IsTexture(slots_[MaterialSlot]));
}

TEST_F(SlotUploadsTest, OnThisThreadWithoutTheViewsContextTheUploadEnds)
{
    SlotUploads& uploads = Make(Uploads::OnThisThread);
    // No context to start with: nothing is uploaded at all.
    contextToBeHad_ = false;
    EXPECT_EQ(uploads.Upload(MaterialSlot, Levels(16, 16), ControlFor(16, 16), {}),
              SlotUploads::Started::NoContext);
    EXPECT_FALSE(uploads.Stepping());

    // The context lost while uploading: the upload ends with what it had.
    contextToBeHad_ = true;
    ASSERT_EQ(uploads.Upload(BackgroundSlot, Levels(2048, 1024), ControlFor(2048, 1024), {}),
              SlotUploads::Started::Stepped);
    ASSERT_FALSE(uploads.Step(std::chrono::milliseconds(0)).has_value());
    contextToBeHad_ = false;
    const std::optional<SlotUploads::SteppedEnd> end = uploads.Step(std::chrono::milliseconds(8));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->Slot, BackgroundSlot);
    EXPECT_EQ(end->Name, 0u);
    EXPECT_EQ(end->Error, ConversionErrorMessage);
    EXPECT_FALSE(uploads.Stepping());
    EXPECT_FALSE(uploads.Step(std::chrono::milliseconds(8)).has_value());
}

TEST_F(SlotUploadsTest, ShutdownEndsTheUploadUnderWayAndDeletesTheRetired)
{
    // Every strip of the upload waits out a frame that never ends, for as
    // long as it may.
    FrameGate frames;
    const FrameGate::Drawing drawing(frames);
    SlotUploads& uploads = Make(Uploads::OnTextureThread, &frames);
    const Result shown = UploadToEnd(MaterialSlot, 16, 16);
    const Result replacing = UploadToEnd(MaterialSlot, 16, 16);
    ASSERT_EQ(shown.Error + replacing.Error, "");
    uploads.Put(MaterialSlot, shown.Name);
    uploads.Put(MaterialSlot, replacing.Name);

    const std::shared_ptr<LoadControl> control = ControlFor(4096, 1024);
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> ended = promise->get_future();
    ASSERT_EQ(uploads.Upload(BackgroundSlot, Levels(4096, 1024), control,
                             [promise](GLuint name, const std::string& error) {
                                 promise->set_value({name, error});
                             }),
              SlotUploads::Started::OnTextureThread);
    ASSERT_TRUE(Eventually([&] { return control->Done() > 0; }));
    control->Cancel();
    uploads.Shutdown();

    // The upload has ended before Shutdown returned: cancelled, with
    // nothing left of it, unless it had come to its end first.
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const Result upload = ended.get();
    EXPECT_EQ(upload.Error, "");
    // The retired texture has been deleted in the texture thread's context;
    // a loaded machine has been seen to show that in the view's a moment
    // later.
    EXPECT_TRUE(Eventually([&] { return !IsTexture(shown.Name); }));
    EXPECT_TRUE(IsTexture(slots_[MaterialSlot]));
    EXPECT_TRUE(Eventually([&] { return LiveTextures() == (upload.Name == 0 ? 1 : 2); }));
    binding_.MakeCurrent();
    DeleteTexture(upload.Name);
    // Shutting down again finds nothing to do.
    uploads.Shutdown();
    EXPECT_EQ(slots_[MaterialSlot], replacing.Name);
}

}  // namespace
