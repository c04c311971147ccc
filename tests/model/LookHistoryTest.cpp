// Undo and redo as sequences of actions and the looks they leave.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/LookHistory.h"

namespace {

// A look with one setting and a picture file, enough to tell steps apart.
struct TestLook {
    // Every sequence starts from this default, which is why cases that undo everything leave {118,
    // ""}.
    int Shininess = 118;
    std::string Picture;
    bool operator==(const TestLook&) const = default;
};

// PictureGone is not passed to the history. It only changes what the test reports as restorable at
// later undos and redos.
enum class Act { Set, Drag, EndDrag, Undo, Redo, PictureGone };

struct Action {
    Act What;
    int Shininess = 0;
    std::string Picture;
};

// Without a picture argument the new look has none, even if the current look has one; Drag differs
// in keeping the current picture.
Action Set(int shininess, std::string picture = "")
{
    return {Act::Set, shininess, std::move(picture)};
}
Action Drag(int shininess)
{
    return {Act::Drag, shininess, ""};
}
const Action EndDrag = {Act::EndDrag, 0, ""};
const Action Undo = {Act::Undo, 0, ""};
const Action Redo = {Act::Redo, 0, ""};
Action Gone(std::string picture)
{
    return {Act::PictureGone, 0, std::move(picture)};
}

struct Case {
    const char* Name;
    std::vector<Action> Actions;
    TestLook Leaves;
    size_t Skipped;  // steps passed over, all the undos and redos together
    bool CanUndo;
    bool CanRedo;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

// clang-format off
const Case Cases[] = {
    {"NothingToUndo", {Undo}, {118, ""}, 0, false, false},
    {"UndoOneChange", {Set(50), Undo}, {118, ""}, 0, false, true},
    {"UndoThenRedo", {Set(50), Set(60), Undo, Redo}, {60, ""}, 0, true, false},
    {"UndoTwiceRedoOnce", {Set(50), Set(60), Undo, Undo, Redo}, {50, ""}, 0, true, true},
    {"NewChangeClearsRedo", {Set(50), Undo, Set(70)}, {70, ""}, 0, true, false},
    {"RedoPastTheEndStays", {Set(50), Undo, Redo, Redo}, {50, ""}, 0, true, false},
    {"SameLookIsNoStep", {Set(50), Set(50), Undo}, {118, ""}, 0, false, true},
    {"DragIsOneStep", {Drag(100), Drag(90), Drag(80), EndDrag, Undo}, {118, ""}, 0, false, true},
    {"DragRedoneWhole", {Drag(100), Drag(80), EndDrag, Undo, Redo}, {80, ""}, 0, true, false},
    {"TwoDragsTwoSteps", {Drag(100), EndDrag, Drag(90), EndDrag, Undo}, {100, ""}, 0, true, true},
    {"ChangeEndsADrag", {Drag(100), Set(40), Drag(30), Undo}, {40, ""}, 0, true, true},
    {"DragStayingPutChangesNothing", {Drag(100), Drag(100), EndDrag, Undo}, {118, ""}, 0, false, true},
    {"DragBackToStartIsStillAStep", {Drag(100), Drag(118), EndDrag, Drag(90), Undo}, {118, ""}, 0, true, true},
    {"PictureUndone", {Set(118, "a.bmp"), Set(118, "b.bmp"), Undo}, {118, "a.bmp"}, 0, true, true},
    {"PictureGoneIsSkipped", {Set(118, "a.bmp"), Set(118, "b.bmp"), Gone("a.bmp"), Undo}, {118, ""}, 1, false, true},
    {"GoneEverywhereLeavesTheLook", {Set(118, "a.bmp"), Gone(""), Gone("a.bmp"), Set(118, "c.bmp"), Undo}, {118, "c.bmp"}, 2, false, false},
    {"RedoSkipsAGonePicture", {Set(118, "a.bmp"), Set(118, "b.bmp"), Undo, Undo, Gone("a.bmp"), Redo}, {118, "b.bmp"}, 1, true, false},
    {"SkippedStepIsGoneForGood", {Set(118, "a.bmp"), Set(118, "b.bmp"), Gone("a.bmp"), Undo, Redo}, {118, "b.bmp"}, 1, true, false},
};
// clang-format on

class LookHistoryTest : public ::testing::TestWithParam<Case> {};

// Replays one sequence on a new history and checks where it ends. In PictureGoneIsSkipped the undo
// from b.bmp passes over a.bmp, which is gone, and lands on {118, ""}: one step skipped, nothing
// left to undo, and b.bmp available to redo.
TEST_P(LookHistoryTest, LeavesTheLook)
{
    const Case& c = GetParam();
    LookHistory<TestLook> history(TestLook{});
    std::set<std::string> gone;
    size_t skipped = 0;
    // A look can be brought back when its picture, if any, is still there.
    const auto restorable = [&gone](const TestLook& look) { return !gone.contains(look.Picture); };
    for (const Action& action : c.Actions) {
        // A copy, so it keeps the old look while the history changes.
        const TestLook before = history.Current();
        switch (action.What) {
        case Act::Set: {
            // Each record says whether the look changed.
            const bool changed = history.Record({action.Shininess, action.Picture});
            // Setting 50 twice must return true, then false, as the second record leaves the look
            // as it was.
            EXPECT_EQ(changed, history.Current() != before);
            break;
        }
        case Act::Drag: {
            // A drag changes only the shininess. In DragIsOneStep the values 100, 90 and 80 join
            // into one step, so a single undo returns to 118.
            const bool changed = history.RecordDrag({action.Shininess, history.Current().Picture});
            EXPECT_EQ(changed, history.Current() != before);
            break;
        }
        case Act::EndDrag:
            history.EndDrag();
            break;
        case Act::Undo:
        case Act::Redo: {
            const auto step =
                action.What == Act::Undo ? history.Undo(restorable) : history.Redo(restorable);
            // Counted even when no look is shown. In GoneEverywhereLeavesTheLook both earlier
            // looks are passed over, so Shown is empty, the count is 2 and c.bmp stays current.
            skipped += step.Skipped;
            if (step.Shown) {
                EXPECT_EQ(*step.Shown, history.Current());
            }
            break;
        }
        case Act::PictureGone:
            gone.insert(action.Picture);
            break;
        }
    }
    EXPECT_EQ(history.Current(), c.Leaves)
        << history.Current().Shininess << " '" << history.Current().Picture << "'";
    EXPECT_EQ(skipped, c.Skipped);
    EXPECT_EQ(history.CanUndo(), c.CanUndo);
    EXPECT_EQ(history.CanRedo(), c.CanRedo);
}

INSTANTIATE_TEST_SUITE_P(Sequences, LookHistoryTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Five records on top of the starting look leave 118, 1, 2, 3 and 4 behind the current 5. A limit
// of 3 keeps 2, 3 and 4, so undoing as far as possible ends at 2.
TEST(LookHistory, KeepsTheLatestStepsUpToItsLimit)
{
    LookHistory<TestLook> history(TestLook{}, 3);
    for (int shininess = 1; shininess <= 5; ++shininess)
        history.Record({shininess, ""});
    EXPECT_EQ(history.UndoSteps(), 3u);
    while (history.CanUndo())
        history.Undo();
    EXPECT_EQ(history.Current().Shininess, 2);
}

// A caller that brings a look back in its own time looks at the next step,
// then skips it (its picture is gone) or takes it.
TEST(LookHistory, NextStepIsSkippedOrTakenLater)
{
    LookHistory<TestLook> history(TestLook{});
    history.Record({1, "a.bmp"});
    history.Record({2, "b.bmp"});
    history.Record({3, ""});
    // The next step comes as a pointer that is null when there is none, so it is checked before it
    // is read.
    ASSERT_NE(history.NextUndo(), nullptr);
    EXPECT_EQ(*history.NextUndo(), (TestLook{2, "b.bmp"}));
    EXPECT_EQ(history.NextRedo(), nullptr);
    // Looking changes nothing.
    EXPECT_EQ(history.Current(), (TestLook{3, ""}));
    EXPECT_EQ(history.UndoSteps(), 3u);

    // Drops {2, "b.bmp"} from the undo steps without touching the current look, which makes {1,
    // "a.bmp"} the next one.
    history.SkipUndo();
    EXPECT_EQ(history.Current(), (TestLook{3, ""}));
    EXPECT_EQ(*history.NextUndo(), (TestLook{1, "a.bmp"}));
    EXPECT_EQ(history.Undo().Shown, (TestLook{1, "a.bmp"}));
    // Redo leads back to the look that was left, not to the step that was skipped.
    EXPECT_EQ(*history.NextRedo(), (TestLook{3, ""}));
    history.SkipRedo();
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Current(), (TestLook{1, "a.bmp"}));
    // Nothing to skip: nothing changes.
    history.SkipRedo();
    EXPECT_EQ(history.Current(), (TestLook{1, "a.bmp"}));
    // Of the three steps one was skipped and one undone, which leaves only the starting look.
    EXPECT_EQ(history.UndoSteps(), 1u);
}

TEST(LookHistory, ResetForgetsEveryStep)
{
    LookHistory<TestLook> history(TestLook{});
    history.Record({5, ""});
    // Leaves a step to redo and none to undo, so the redo check depends on Reset clearing it,
    // while the undo check shows that Reset does not record the look it replaces.
    history.Undo();
    history.Reset({9, "x.bmp"});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Current(), (TestLook{9, "x.bmp"}));
}

}  // namespace
