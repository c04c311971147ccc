// A picture file made ready for its texture off the GUI thread: its levels,
// how its progress adds up to the end of the upload, a cancel, a failure.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/Refusal.h"
#include "pictures/levels/PreparedPicture.h"
#include "render/EglBinding.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureUpload.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/SampleBitmaps.h"
#include "tests/support/ScratchDirectory.h"

namespace {

TEST(PreparePicture, GivesEveryLevelAndCountsUpToTheEndOfTheUpload)
{
    const ScratchDirectory dir;
    // Not a power of two on either side, and large enough for the decoder's
    // bands of rows.
    const std::string path = dir.Write("photo.bmp", bmp_test::Bitmap24(1500, 2100));
    LoadControl control;
    PreparedPicture prepared = PreparePicture(path, 16384, control);
    ASSERT_EQ(prepared.Error, "");
    ASSERT_FALSE(prepared.Cancelled);
    ASSERT_EQ(prepared.Levels.size(), 12u);
    EXPECT_EQ(prepared.Levels[0].SizeX, 1024);
    EXPECT_EQ(prepared.Levels[0].SizeY, 2048);
    EXPECT_EQ(prepared.Levels.back().SizeX, 1);
    // The upload is still to come.
    EXPECT_GT(control.Fraction(), 0.5);
    EXPECT_LT(control.Fraction(), 1.0);

    EglBinding binding(16, 16);
    RecordingMessages messages;
    RenderContext context;
    ASSERT_TRUE(SetupRenderContext(context, binding, messages));
    {
        TextureUpload upload(std::move(prepared.Levels), &control);
        while (!upload.Step(size_t(1) << 20)) {
            EXPECT_LT(control.Fraction(), 1.0);
        }
        EXPECT_EQ(upload.Error(), "");
    }
    EXPECT_EQ(control.Fraction(), 1.0);
    ReleaseRenderContext(context, messages);
}

// The fraction a load reports, looked at each time the load asks whether
// to go on (between rows and strips, on whichever thread), in the order
// those looks came.
class WatchedControl {
public:
    WatchedControl()
        : control_([this] {
              const std::lock_guard<std::mutex> lock(mutex_);
              fractions_.push_back(control_.Fraction());
              return std::chrono::steady_clock::now();
          })
    {
        // With a budget the clock is asked at every look.
        control_.StartTimeBudget(std::chrono::hours(1));
    }
    LoadControl& Control() { return control_; }
    std::vector<double> Fractions()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fractions_;
    }

private:
    std::mutex mutex_;
    std::vector<double> fractions_;
    LoadControl control_;
};

TEST(PreparePicture, ProgressNeverGoesBackAndEndsWhole)
{
    const ScratchDirectory dir;
    EglBinding binding(16, 16);
    RecordingMessages messages;
    RenderContext context;
    ASSERT_TRUE(SetupRenderContext(context, binding, messages));
    // Scaled, a power of two, and two small pictures.
    for (const auto& [width, height] :
         std::vector<std::pair<int32_t, int32_t>>{{1500, 2100}, {512, 512}, {3, 2}, {1, 1}}) {
        const std::string path =
            dir.Write(std::to_string(width) + ".bmp", bmp_test::Bitmap24(width, height));
        WatchedControl watched;
        LoadControl& control = watched.Control();
        PreparedPicture prepared = PreparePicture(path, 16384, control);
        ASSERT_EQ(prepared.Error, "");
        const BuiltTexture built = BuildTexture(std::move(prepared.Levels), &control, 1 << 16);
        ASSERT_EQ(built.Error, "");
        glDeleteTextures(1, &built.Name);
        EXPECT_EQ(control.Fraction(), 1.0) << width;
        const std::vector<double> fractions = watched.Fractions();
        ASSERT_FALSE(fractions.empty()) << width;
        EXPECT_EQ(fractions.front(), 0.0) << width;
        for (size_t i = 1; i < fractions.size(); ++i)
            ASSERT_GE(fractions[i], fractions[i - 1]) << width << " look " << i;
    }
    ReleaseRenderContext(context, messages);
}

TEST(PreparePicture, StopsOnceCancelled)
{
    const ScratchDirectory dir;
    const std::string path = dir.Write("photo.bmp", bmp_test::Bitmap24(2048, 2048));
    LoadControl control;
    control.Cancel();
    const PreparedPicture prepared = PreparePicture(path, 16384, control);
    EXPECT_TRUE(prepared.Cancelled);
    EXPECT_TRUE(prepared.Levels.empty());
    EXPECT_EQ(prepared.Error, "");
    // Not one row was decoded or built.
    EXPECT_EQ(control.Fraction(), 0.0);
}

TEST(PreparePicture, ALoadPastItsTimeBudgetFailsWithTheConversionError)
{
    const ScratchDirectory dir;
    const std::string path = dir.Write("photo.bmp", bmp_test::Bitmap24(2048, 2048));
    // A clock that moves on a second each time it is asked: the decode has
    // used up the budget after some hundred looks at the control.
    std::atomic<int64_t> ticks{0};
    LoadControl control(
        [&ticks] { return std::chrono::steady_clock::time_point(std::chrono::seconds(ticks++)); });
    const PreparedPicture prepared = PreparePicture(path, 16384, control);
    EXPECT_EQ(prepared.Error, ConversionErrorMessage);
    EXPECT_FALSE(prepared.Cancelled);
    EXPECT_TRUE(prepared.Levels.empty());
    EXPECT_TRUE(control.TimedOut());
    EXPECT_LT(control.Fraction(), 0.5);
}

TEST(PreparePicture, GivesTheLoadersMessage)
{
    const ScratchDirectory dir;
    const std::string missing = (dir.path() / "missing.bmp").string();
    const std::string notes = dir.Write("notes.bmp", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});
    LoadControl control;
    EXPECT_EQ(PreparePicture(missing, 16384, control).Error, OpenFailedMessage(missing));
    EXPECT_EQ(PreparePicture(notes, 16384, control).Error, UnknownFormatMessage);
}

}  // namespace
