#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/SceneConstants.h"
#include "pictures/RgbImage.h"
#include "render/EglBinding.h"
#include "render/FrameRenderer.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "render/TextureSlots.h"
#include "tests/support/FailedFrames.h"
#include "tests/support/Frame.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

// The preview as the program has it once its window is up: 600 x 450, set up
// through SetupRenderContext, lighting, GL_LIGHT1 and texturing enabled, and a
// background picture in the background slot.
inline constexpr int ViewWidth = 600;
inline constexpr int ViewHeight = 450;

struct Vec3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

struct Pixel {
    int X = 0;
    int Y = 0;
};

// The model sits CameraDistance in front of the camera; the face of the
// default slab is at its half depth in front of the model's origin.
inline constexpr double ModelDistance = CameraDistance;
inline constexpr double DefaultFaceEyeZ = -ModelDistance + static_cast<double>(SlabHalfDepth);

// Where an eye-space point lands in the view, worked out from ReshapeView's
// 45 degree perspective: x and y are divided by -z, scaled by
// f = 1 / tan(22.5 degrees) (x also by 1 / aspect), and mapped from -1..1
// onto the pixels.
Pixel PixelOfEyePoint(const Vec3& eye);

// The background picture: its lower left quarter red, lower right green,
// upper left blue, upper right yellow. Rows are stored bottom first, so the
// lower half is texture t < 0.5.
inline constexpr Rgb BackgroundLowerLeft = {220, 40, 40};
inline constexpr Rgb BackgroundLowerRight = {40, 200, 40};
inline constexpr Rgb BackgroundUpperLeft = {40, 40, 220};
inline constexpr Rgb BackgroundUpperRight = {220, 220, 40};

// The background's colour at eye (x, y): the quad spans -BackgroundExtent
// to BackgroundExtent at BackgroundDepth with the picture repeated
// BackgroundRepeats times, so s = (x + extent) / (2 extent) * repeats, t
// likewise, and the fraction of each picks the quarter. Valid away from the
// quarters' borders, where filtering mixes colours.
Rgb BackgroundAt(double eyeX, double eyeY);
inline constexpr double BackgroundEyeZ = BackgroundDepth;

// Element i of a column-major GL matrix query.
template <GLenum Query> std::array<double, 16> CurrentMatrix()
{
    std::array<double, 16> m{};
    glGetDoublev(Query, m.data());
    return m;
}

using ModelView = std::array<double, 16>;

// `v` under the model-view matrix `m`: a point with w = 1, a direction with
// w = 0.
Vec3 ToEye(const ModelView& m, const Vec3& v, double w);

// Where a point of the model lands in the view under the current matrices.
Pixel PixelOfModelPoint(const Vec3& model);

bool InsideView(const Pixel& p);

// A fixture base that sets the view's OpenGL context up over EGL before each
// test and releases it after.
template <class Base = ::testing::Test> class WithGLContext : public Base {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetupRenderContext(Context, Binding, Messages));
        ASSERT_TRUE(Messages.Shown.empty());
    }

    void TearDown() override { ReleaseRenderContext(Context, Messages); }

    EglBinding Binding{ViewWidth, ViewHeight};
    RecordingMessages Messages;
    RenderContext Context;
};

// A fixture base that opens the preview before each test and closes it
// after, saving the frames it rendered when the test failed.
template <class Base = ::testing::Test> class WithPreview : public WithGLContext<Base> {
protected:
    void SetUp() override
    {
        WithGLContext<Base>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        ReshapeView(ViewWidth, ViewHeight);
        EnableLightingAndTexturing();
        ASSERT_EQ(UploadTextureSlot(Inputs.Textures, BackgroundSlot,
                                    QuarteredPicture(8, BackgroundLowerLeft, BackgroundLowerRight,
                                                     BackgroundUpperLeft, BackgroundUpperRight)),
                  "");
    }

    void TearDown() override
    {
        Frames.SaveIfFailed();
        WithGLContext<Base>::TearDown();
    }

    // Renders one frame and reads it back.
    Frame Render(const FrameInputs& inputs, std::string label)
    {
        RenderFrame(inputs, this->Context);
        return Frames.Keep(std::move(label), Frame::ReadBack(ViewWidth, ViewHeight));
    }

    // The background with nothing in front of it, as a frame draws it.
    Frame RenderBackgroundOnly(std::string label)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawBackground(Inputs);
        return Frames.Keep(std::move(label), Frame::ReadBack(ViewWidth, ViewHeight));
    }

    // Turns the model in Inputs as a mouse movement of (dx, dy) pixels does,
    // and loads the model-view matrix the next frame of Inputs draws under.
    void TurnModel(int dx, int dy)
    {
        Inputs.Orientation = TurnedByDrag(Inputs.Orientation, dx, dy);
        LoadModelView(Inputs.Orientation);
    }

    // Puts a picture of one colour in the material slot and selects it.
    void UsePictureMaterial(Rgb colour)
    {
        ASSERT_EQ(UploadTextureSlot(Inputs.Textures, MaterialSlot, SolidPicture(8, 8, colour)), "");
        Inputs.Settings.MaterialItem = PictureItem;
    }

    FailedFrames Frames;
    FrameInputs Inputs;
};
