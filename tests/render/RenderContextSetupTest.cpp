// SetupRenderContext and ReleaseRenderContext against a binding that fails
// at a chosen step: which steps run, what is given back, what the user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/RenderContext.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/StepFailingBinding.h"

namespace {

// Releasing a context whose handles are already forgotten must give nothing
// back a second time and show nothing.
void ExpectReleaseAgainDoesNothing(CountingBinding& binding, RenderContext& context,
                                   RecordingMessages& messages)
{
    // The log still holds the setup and the first release, so both records are emptied to leave
    // just what the second release adds.
    binding.ClearLog();
    messages.Shown.clear();
    ReleaseRenderContext(context, messages);
    EXPECT_TRUE(binding.Log().empty());
    EXPECT_TRUE(messages.Shown.empty());
}

// One row per setup step that can fail. The two flags are the expected release counts: with
// ChooseFormat failing, the surface is held and no context exists yet, so one ReleaseSurface and
// no DeleteContext are expected.
struct SetupFailure {
    BindingStep Failing;
    const char* Text;
    bool SurfaceHeld;  // the step that acquires the surface had worked
    bool ContextHeld;  // the step that creates the context had worked
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetupFailure; otherwise a failing case is printed as raw bytes.
void PrintTo(const SetupFailure& failure, std::ostream* out)
{
    *out << failure.Failing << " fails";
}

class SetupFailureTest : public ::testing::TestWithParam<SetupFailure> {};

// Listed in the order setup runs them. The loop over this array depends on that order to tell the
// steps before the failing one from those after it.
constexpr BindingStep SetupSteps[] = {BindingStep::AcquireSurface, BindingStep::ChooseFormat,
                                      BindingStep::ApplyFormat, BindingStep::CreateContext,
                                      BindingStep::MakeCurrent};

// Gives the position of the first occurrence, or the log's size when the step is absent, so a
// missing step compares as later than all recorded ones.
int IndexOf(const std::vector<BindingStep>& log, BindingStep step)
{
    return static_cast<int>(std::find(log.begin(), log.end(), step) - log.begin());
}

TEST_P(SetupFailureTest, ShowsOneErrorNamingTheStepAndReleasesWhatWasAcquired)
{
    const SetupFailure failure = GetParam();
    StepFailingBinding binding(failure.Failing);
    RecordingMessages messages;
    RenderContext context;

    EXPECT_FALSE(SetupRenderContext(context, binding, messages));
    EXPECT_FALSE(context.Ready());

    // Fatal on a mismatch, because the next line reads the first message and an empty list has
    // none.
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0], (ShownMessage{"ERROR", failure.Text, MessageIcon::Warning}));

    // The flag is raised after the check, so the failing step itself still counts as called. With
    // ApplyFormat failing, the expected counts are 1, 1, 1, 0, 0.
    bool afterFailing = false;
    for (BindingStep step : SetupSteps) {
        EXPECT_EQ(binding.Calls(step), afterFailing ? 0 : 1) << step;
        afterFailing = afterFailing || step == failure.Failing;
    }

    EXPECT_EQ(binding.Calls(BindingStep::DeleteContext), failure.ContextHeld ? 1 : 0);
    EXPECT_EQ(binding.Calls(BindingStep::ReleaseSurface), failure.SurfaceHeld ? 1 : 0);
    // The order means something only when both releases are expected; of the rows below, that is
    // MakeCurrent alone.
    if (failure.ContextHeld && failure.SurfaceHeld) {
        EXPECT_LT(IndexOf(binding.Log(), BindingStep::DeleteContext),
                  IndexOf(binding.Log(), BindingStep::ReleaseSurface))
            << "the context is destroyed before its surface is given back";
    }
    EXPECT_EQ(binding.Calls(BindingStep::SwapBuffers), 0);
}

TEST_P(SetupFailureTest, SecondReleaseAfterFailedSetupDoesNothing)
{
    StepFailingBinding binding(GetParam().Failing);
    RecordingMessages messages;
    RenderContext context;
    // A failed setup has already given back what it acquired, so the release that follows is the
    // second one, although the test calls it just once.
    ASSERT_FALSE(SetupRenderContext(context, binding, messages));

    ExpectReleaseAgainDoesNothing(binding, context, messages);
}

// The last argument turns the failing step into the test's name suffix, so each row needs a
// different step.
INSTANTIATE_TEST_SUITE_P(
    EachStep, SetupFailureTest,
    ::testing::Values(
        SetupFailure{BindingStep::AcquireSurface, "Can't Create A GL Device Context.", false,
                     false},
        SetupFailure{BindingStep::ChooseFormat, "Can't Find A Suitable PixelFormat.", true, false},
        SetupFailure{BindingStep::ApplyFormat, "Can't Set The PixelFormat.", true, false},
        SetupFailure{BindingStep::CreateContext, "Can't Create A GL Rendering Context.", true,
                     false},
        SetupFailure{BindingStep::MakeCurrent, "Can't Activate The GL Rendering Context.", true,
                     true}),
    [](const auto& info) { return std::string(StepName(info.param.Failing)); });

TEST(RenderContextTest, SetupAndReleaseShowNothingAndReleaseEverything)
{
    CountingBinding binding;
    RecordingMessages messages;
    RenderContext context;

    ASSERT_TRUE(SetupRenderContext(context, binding, messages));
    EXPECT_TRUE(context.Ready());
    ReleaseRenderContext(context, messages);

    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_FALSE(context.Ready());
    // Comparing the whole log fixes the order as well as the counts: the context stops being
    // current, is deleted, and then the surface goes back. An extra or repeated step fails too.
    EXPECT_EQ(binding.Log(),
              (std::vector<BindingStep>{BindingStep::AcquireSurface, BindingStep::ChooseFormat,
                                        BindingStep::ApplyFormat, BindingStep::CreateContext,
                                        BindingStep::MakeCurrent, BindingStep::ReleaseCurrent,
                                        BindingStep::DeleteContext, BindingStep::ReleaseSurface}));
}

// No flags for what is held are needed here: setup completes before each of these failures, so all
// three release steps are always due.
struct ReleaseFailure {
    BindingStep Failing;
    const char* Text;
};

void PrintTo(const ReleaseFailure& failure, std::ostream* out)
{
    *out << failure.Failing << " fails";
}

class ReleaseFailureTest : public ::testing::TestWithParam<ReleaseFailure> {};

TEST_P(ReleaseFailureTest, ShowsOneShutdownErrorAndStillReleasesTheRest)
{
    const ReleaseFailure failure = GetParam();
    StepFailingBinding binding(failure.Failing);
    RecordingMessages messages;
    RenderContext context;
    // The failing step belongs to release, so setup has to succeed first; without it there would
    // be nothing to release.
    ASSERT_TRUE(SetupRenderContext(context, binding, messages));

    ReleaseRenderContext(context, messages);

    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0],
              (ShownMessage{"SHUTDOWN ERROR", failure.Text, MessageIcon::Information}));
    // A failure must not cut the sequence short: when ReleaseCurrent fails, DeleteContext and
    // ReleaseSurface are still expected once each.
    for (BindingStep step :
         {BindingStep::ReleaseCurrent, BindingStep::DeleteContext, BindingStep::ReleaseSurface})
        EXPECT_EQ(binding.Calls(step), 1) << step;

    // A failed release still forgets the handles: releasing again must not
    // give them back a second time.
    ExpectReleaseAgainDoesNothing(binding, context, messages);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, ReleaseFailureTest,
    ::testing::Values(
        ReleaseFailure{BindingStep::ReleaseCurrent, "Release Of DC And RC Failed."},
        ReleaseFailure{BindingStep::DeleteContext, "Release Rendering Context Failed."},
        ReleaseFailure{BindingStep::ReleaseSurface, "Release Device Context Failed."}),
    [](const auto& info) { return std::string(StepName(info.param.Failing)); });

}  // namespace
