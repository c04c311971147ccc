#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "model/Look.h"
#include "pictures/RgbImage.h"
#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "render/ModelRotation.h"
#include "tests/support/Frame.h"

// What the shader tests draw: a small view, the looks of the five switches,
// three exponents and the turns, with pictures whose quarters tell where a
// texture coordinate lands.
inline constexpr int ShaderViewWidth = 400;
inline constexpr int ShaderViewHeight = 300;

// The bounds a generated program's frame keeps to the fixed pipeline's.
inline constexpr double MeanLevelsBound = 0.5;
inline constexpr int PixelLevelsBound = 2;
inline constexpr double ShareWithinBound = 0.999;

// One of the 32 looks: bit 0 "Picture", 1 "Glass", 2 "Switch to sphere",
// 3 "Enviroment mapping", 4 "3D/2D view"; with a material colour and a warm
// specular colour, at a track position.
Look LookOf(int switches, int trackPosition);
std::string SwitchesName(int switches);

// Exponents 128, 39 and 1.
inline constexpr std::array<int, 3> TrackPositions = {0, 89, 127};

// A drag with the rotate tool, in pixels.
struct Turn {
    const char* Name;
    int Dx;
    int Dy;
};
inline constexpr Turn SquareOn = {"square_on", 0, 0};
// 40 degrees about the vertical axis, 30 about the horizontal one.
inline constexpr Turn Turned = {"turned", 80, -60};
// 150 degrees about the vertical axis: the back of the face is seen.
inline constexpr Turn Over = {"over", 300, 20};

RgbImage MaterialPicture();
RgbImage BackgroundPicture();

// The matrices a frame draws the model with: the view's set-up and the turn,
// loaded as the frame loads them; the orientation the frame is to be given.
ModelOrientation SetUpModelView(const Turn& turn);

// Draws the material through `program` in place of the fixed pipeline.
class ProgramPass : public MaterialPass {
public:
    explicit ProgramPass(GLuint program) : program_(program) {}
    void Begin() override { glUseProgram(program_); }
    void End() override { glUseProgram(0); }

private:
    GLuint program_;
};

// Draws nothing of the material: the frame without it.
class HiddenPass : public MaterialPass {
public:
    void Begin() override { glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); }
    void End() override { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); }
};

// "<switches>-<exponent>-<turn>" for a case's name.
std::string CaseName(int switches, int trackPosition, const Turn& turn);

// A look with the whole material and light, where they differ from the
// preview's: in the 2D view or on the sphere, which the core profile's
// comparison draws, at a turn where the part shows.
struct WholeLook {
    const char* Name;
    int Switches;
    int TrackPosition;
    Turn View;
    SurfaceMaterial Surface;
    SceneLight Light;
};

void PrintTo(const WholeLook& look, std::ostream* out);
std::vector<WholeLook> WholeLooks();
// Its look: LookOf its switches and track with its material and light.
Look LookOf(const WholeLook& whole);
