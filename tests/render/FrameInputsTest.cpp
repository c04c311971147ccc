// A frame is a function of its inputs: the look, the textures, the model's
// orientation, the camera's distance and the view mode, whatever was drawn
// before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/FrameRenderer.h"
#include "render/ModelMeshes.h"
#include "render/ModelRotation.h"
#include "render/SceneState.h"
#include "render/ViewingDistance.h"
#include "tests/render/PreviewScene.h"
#include "tests/support/LookChanges.h"

namespace {

struct Drag {
    int Dx = 0;
    int Dy = 0;
};

FrameInputs Turned(FrameInputs inputs, int dx, int dy)
{
    inputs.Orientation = TurnedByDrag({}, dx, dy);
    return inputs;
}

FrameInputs InView(FrameInputs inputs, bool view3D)
{
    inputs.Settings.View3D = view3D;
    return inputs;
}

// --- Two frames of the same inputs ---------------------------------------

struct Sequence {
    const char* Name;
    bool BeforeIn3D;
    Drag Before;
    bool AfterIn3D;
    Drag After;
    // The camera's distances.
    float BeforeDistance = CameraDistance;
    float AfterDistance = CameraDistance;
};

const Sequence Sequences[] = {
    {"TurnedThenSquareOn", true, {90, 40}, true, {0, 0}},
    {"TurnedIn2DThenSquareOnIn3D", false, {-120, 30}, true, {0, 0}},
    {"SquareOnIn3DThenIn2D", true, {0, 0}, false, {0, 0}},
    {"TurnedThenTurnedOtherwise", true, {200, 0}, false, {30, -70}},
    {"NearestThenAtTheFirstDistance", true, {0, 0}, true, {0, 0}, NearestViewingDistance},
    {"TurnedFurthestThenNearer", true, {90, 40}, true, {30, 0}, FurthestViewingDistance, 3.0f},
};

class SameInputsTest : public WithPreview<::testing::TestWithParam<Sequence>> {};

TEST_P(SameInputsTest, FrameIsTheSameWhateverWasDrawnBefore)
{
    const Sequence& s = GetParam();
    UsePictureMaterial({180, 120, 60});
    FrameInputs after = Turned(InView(Inputs, s.AfterIn3D), s.After.Dx, s.After.Dy);
    after.ViewingDistance = s.AfterDistance;
    FrameInputs before = Turned(InView(Inputs, s.BeforeIn3D), s.Before.Dx, s.Before.Dy);
    before.ViewingDistance = s.BeforeDistance;

    const uint64_t fresh = Render(after, "fresh").Fingerprint();
    const uint64_t other = Render(before, "before").Fingerprint();
    const uint64_t again = Render(after, "again").Fingerprint();

    EXPECT_NE(other, fresh) << "the frame drawn between shows the same picture";
    EXPECT_EQ(again, fresh);
}

INSTANTIATE_TEST_SUITE_P(Sequences, SameInputsTest, ::testing::ValuesIn(Sequences),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- A drag in steps --------------------------------------------------------

// A drag along one screen axis in steps turns the model as far as the whole
// movement at once.
struct SteppedDrag {
    const char* Name;
    std::vector<Drag> Steps;
};

const SteppedDrag SteppedDrags[] = {
    {"RightInThreeSteps", {{60, 0}, {60, 0}, {60, 0}}},
    {"LeftAndBack", {{-40, 0}, {-25, 0}, {15, 0}}},
    {"DownInPixels", {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
    {"UpInTwoSteps", {{0, -70}, {0, -50}}},
};

class SteppedDragTest : public WithPreview<::testing::TestWithParam<SteppedDrag>> {};

TEST_P(SteppedDragTest, StepsDrawTheFrameOfTheSummedTurn)
{
    UsePictureMaterial({180, 120, 60});
    Drag sum;
    FrameInputs stepped = Inputs;
    for (const Drag& step : GetParam().Steps) {
        stepped.Orientation = TurnedByDrag(stepped.Orientation, step.Dx, step.Dy);
        sum.Dx += step.Dx;
        sum.Dy += step.Dy;
    }
    const uint64_t whole = Render(Turned(Inputs, sum.Dx, sum.Dy), "whole").Fingerprint();
    EXPECT_EQ(Render(stepped, "stepped").Fingerprint(), whole);
    EXPECT_NE(Render(Inputs, "square-on").Fingerprint(), whole);
}

INSTANTIATE_TEST_SUITE_P(Drags, SteppedDragTest, ::testing::ValuesIn(SteppedDrags),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- The orientation against OpenGL's own rotations -------------------------

// Each movement rotates the model-view matrix about the screen's axes in
// model coordinates, the rows of its 3 x 3 part, both read before either
// rotation: the turn as OpenGL accumulates it.
void RotateAsOpenGLAccumulates(const Drag& d)
{
    GLdouble m[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glRotated(d.Dx * 0.5, m[1], m[5], m[9]);
    glRotated(d.Dy * 0.5, m[0], m[4], m[8]);
}

class AccumulatedTurnTest : public WithPreview<::testing::TestWithParam<SteppedDrag>> {};

const SteppedDrag MixedDrags[] = {
    {"Diagonal", {{12, 7}, {30, -4}, {-9, 22}}},
    {"QuarterRightThenDown", {{180, 0}, {0, 60}}},
    {"Circle", {{20, 0}, {14, 14}, {0, 20}, {-14, 14}, {-20, 0}, {-14, -14}, {0, -20}}},
};

TEST_P(AccumulatedTurnTest, OrientationIsTheMatrixOpenGLAccumulates)
{
    ModelOrientation orientation;
    ReshapeView(ViewWidth, ViewHeight);
    for (const Drag& step : GetParam().Steps) {
        orientation = TurnedByDrag(orientation, step.Dx, step.Dy);
        RotateAsOpenGLAccumulates(step);
    }
    const auto accumulated = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    LoadModelView(orientation);
    const auto loaded = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(loaded[i], accumulated[i], 1e-5) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(Drags, AccumulatedTurnTest, ::testing::ValuesIn(MixedDrags),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Every setting of the look -------------------------------------------

// Each setting a frame shows changes the frame; the file names do not (the
// textures are its inputs). Seen turned, so that the slab's sides show.
class LookSettingFrameTest : public WithPreview<::testing::TestWithParam<int>> {};

TEST_P(LookSettingFrameTest, FrameShowsTheSettingsItDraws)
{
    const LookChange& row = LookChanges()[size_t(GetParam())];
    FrameInputs base = Turned(Inputs, 40, 30);
    base.Settings = row.Base;
    FrameInputs changed = base;
    changed.Settings = row.Changed;
    // Each look drawn on the mesh of its model, as the view draws it.
    ModelMeshes meshes;
    base.Shape = meshes.For(row.Base.Model);
    changed.Shape = meshes.For(row.Changed.Model);
    const uint64_t before = Render(base, "base").Fingerprint();
    const uint64_t after = Render(changed, "changed").Fingerprint();
    EXPECT_EQ(after != before, row.Drawn) << row.Setting;
}

INSTANTIATE_TEST_SUITE_P(Settings, LookSettingFrameTest, ::testing::Range(0, LookSettingCount),
                         [](const auto& info) {
                             return std::string(LookChanges()[size_t(info.param)].Setting);
                         });

}  // namespace
