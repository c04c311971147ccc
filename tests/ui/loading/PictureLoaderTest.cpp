// The picture loader without a window: an off-screen context, an event loop
// and the loader, with and without a texture thread. It is built with
// ThreadSanitizer too (scripts/test-threads), which watches its workers, the
// texture thread and the hand-over of their results.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "pictures/Refusal.h"
#include "render/EglBinding.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "tests/support/LoadGate.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/SampleBitmaps.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TickingClock.h"
#include "ui/loading/PictureLoader.h"
#include "ui/view/ViewPictureUploads.h"

namespace {

constexpr int DeadlineMs = 60000;

// Runs the event loop until `done` holds, or the deadline has passed.
bool RunUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(DeadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct Ended {
    int Slot = -1;
    std::string Path;
    std::string Error;
    Refusal Reason = Refusal::None;
};

// Whether the loader has a texture thread (the shared context it asks for)
// or uploads on this thread between events.
enum class Uploads { OnTextureThread, OnThisThread };

void PrintTo(Uploads uploads, std::ostream* out)
{
    *out << (uploads == Uploads::OnTextureThread ? "uploads on a texture thread"
                                                 : "uploads on the loader's thread");
}

std::string Name(const testing::TestParamInfo<Uploads>& info)
{
    return info.param == Uploads::OnTextureThread ? "TextureThread" : "ThisThread";
}

class PictureLoaderTest : public testing::TestWithParam<Uploads> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetupRenderContext(context_, binding_, messages_));
        loader_ = std::make_unique<PictureLoader>(std::make_unique<ViewPictureUploads>(
            slots_,
            [this]() -> std::unique_ptr<SharedGLContext> {
                if (GetParam() == Uploads::OnThisThread)
                    return nullptr;
                return binding_.CreateSharedContext();
            },
            [this] { return binding_.MakeCurrent(); }));
        QObject::connect(
            loader_.get(), &PictureLoader::Finished,
            [this](int slot, const std::string& path, const std::string& error, Refusal reason) {
                ended_.push_back({slot, path, error, reason});
            });
    }
    void TearDown() override
    {
        loader_->Shutdown();
        binding_.MakeCurrent();
        DeleteTextureSlots(slots_);
        loader_.reset();
        ReleaseRenderContext(context_, messages_);
        EXPECT_TRUE(messages_.Shown.empty());
    }

    std::string Picture(const std::string& name, int width, int height)
    {
        return scratch_.Write(name, bmp_test::Bitmap24(width, height));
    }

    // Starts a load of `path` that its worker holds at `gate`, which
    // cancelling opens too, and waits for the worker to come there.
    bool StartHeld(int slot, const std::string& path, Gate& gate)
    {
        loader_->SetPreparer(
            [held = path, &gate](const std::string& path, int32_t largest, LoadControl& control) {
                if (path == held)
                    gate.Pass(control, true);
                return PreparePicture(path, largest, control);
            });
        loader_->Start(slot, path, LargestTextureSide());
        return RunUntil([&] { return gate.Reached(); });
    }

    // Starts a load and waits for its end.
    bool Load(int slot, const std::string& path)
    {
        const size_t before = ended_.size();
        loader_->Start(slot, path, LargestTextureSide());
        return RunUntil([&] { return ended_.size() > before; });
    }

    bool IsTexture(GLuint name)
    {
        binding_.MakeCurrent();
        return glIsTexture(name) == GL_TRUE;
    }

    ScratchDirectory scratch_;
    EglBinding binding_{16, 16};
    RenderContext context_;
    RecordingMessages messages_;
    TextureSlots slots_ = {0, 0};
    std::unique_ptr<PictureLoader> loader_;
    std::vector<Ended> ended_;
};

TEST_P(PictureLoaderTest, ALoadFillsItsSlotAndEndsItsWorker)
{
    const std::string path = Picture("wood.bmp", 96, 64);
    ASSERT_TRUE(Load(MaterialSlot, path));
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].Slot, MaterialSlot);
    EXPECT_EQ(ended_[0].Path, path);
    EXPECT_EQ(ended_[0].Error, "");
    EXPECT_FALSE(loader_->Busy());
    EXPECT_TRUE(IsTexture(slots_[MaterialSlot]));
    EXPECT_EQ(slots_[BackgroundSlot], 0u);
    EXPECT_TRUE(RunUntil([&] { return loader_->WorkerCount() == 0; }));
}

TEST_P(PictureLoaderTest, AFileThatCannotBeReadLeavesTheSlot)
{
    const std::string good = Picture("good.bmp", 32, 32);
    ASSERT_TRUE(Load(BackgroundSlot, good));
    const GLuint shown = slots_[BackgroundSlot];
    const std::string missing = (scratch_.path() / "missing.bmp").string();
    ASSERT_TRUE(Load(BackgroundSlot, missing));
    ASSERT_EQ(ended_.size(), 2u);
    EXPECT_EQ(ended_[1].Error, OpenFailedMessage(missing));
    EXPECT_EQ(ended_[1].Reason, Refusal::CannotOpen);
    EXPECT_EQ(slots_[BackgroundSlot], shown);
    EXPECT_TRUE(IsTexture(shown));
}

TEST_P(PictureLoaderTest, ALoadOutOfTimeEndsWithThatReason)
{
    // The load's clock moves past the whole budget each time it is asked.
    TickingClock clock(LoadTimeBudget + std::chrono::seconds(1));
    loader_->SetPreparer([&clock](const std::string& path, int32_t largest, LoadControl&) {
        LoadControl timed(clock.Clock());
        return PreparePicture(path, largest, timed);
    });
    ASSERT_TRUE(Load(MaterialSlot, Picture("slow.bmp", 64, 64)));
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].Error, ConversionErrorMessage);
    EXPECT_EQ(ended_[0].Reason, Refusal::TookTooLong);
    EXPECT_EQ(slots_[MaterialSlot], 0u);
}

TEST_P(PictureLoaderTest, TheLatestLoadOfASlotWinsOnOneWorker)
{
    const std::string first = Picture("first.bmp", 64, 64);
    const std::string second = Picture("second.bmp", 48, 32);
    Gate gate;
    const OpenAtEnd openGate{&gate};
    ASSERT_TRUE(StartHeld(MaterialSlot, first, gate));
    loader_->Start(MaterialSlot, second, LargestTextureSide());
    // The second waits for the slot's worker, which sees its cancel.
    EXPECT_EQ(loader_->WorkerCount(), 1u);
    ASSERT_TRUE(RunUntil([&] { return !ended_.empty(); }));
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].Path, second);
    EXPECT_EQ(ended_[0].Error, "");
    EXPECT_TRUE(IsTexture(slots_[MaterialSlot]));
    EXPECT_TRUE(RunUntil([&] { return loader_->WorkerCount() == 0; }));
}

TEST_P(PictureLoaderTest, DroppedLoadsEndWithoutAWord)
{
    const std::string path = Picture("held.bmp", 64, 64);
    Gate gate;
    const OpenAtEnd openGate{&gate};
    ASSERT_TRUE(StartHeld(BackgroundSlot, path, gate));
    loader_->CancelAll();
    EXPECT_FALSE(loader_->Busy());
    ASSERT_TRUE(RunUntil([&] { return loader_->WorkerCount() == 0; }));
    // The worker's result, posted before it ended, is handled and dropped.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended_.empty());
    EXPECT_EQ(slots_[BackgroundSlot], 0u);
}

TEST_P(PictureLoaderTest, TheReplacedTextureGoesOnlyWhenReleased)
{
    ASSERT_TRUE(Load(MaterialSlot, Picture("a.bmp", 32, 32)));
    const GLuint replaced = slots_[MaterialSlot];
    ASSERT_TRUE(Load(MaterialSlot, Picture("b.bmp", 32, 32)));
    ASSERT_EQ(ended_.size(), 2u);
    ASSERT_EQ(ended_[1].Error, "");
    EXPECT_NE(slots_[MaterialSlot], replaced);
    // The view may still be drawing it until it has drawn the new one.
    EXPECT_TRUE(IsTexture(replaced));
    loader_->ReleaseRetired();
    // The texture thread deletes it in its own context, which shares it.
    EXPECT_TRUE(RunUntil([&] { return !IsTexture(replaced); }));
    EXPECT_TRUE(IsTexture(slots_[MaterialSlot]));
}

INSTANTIATE_TEST_SUITE_P(Uploads, PictureLoaderTest,
                         testing::Values(Uploads::OnTextureThread, Uploads::OnThisThread), Name);

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
