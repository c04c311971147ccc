#pragma once

#include "tests/render/PreviewScene.h"

// OpenGL's fixed-function lighting equation for one front-facing vertex, as
// the preview lights it: the global ambient at its default 0.2, GL_LIGHT1
// with the scene's colours and spot, no attenuation, the viewer at infinity,
// and colour material feeding ambient and diffuse. Worked out independently of the
// renderer, so a frame can be checked against what the scene should look
// like rather than against itself.
struct SpotScene {
    Vec3 LightEye;  // light position in eye space
    Vec3 SpotDirectionEye{0, 0, -1};
    Vec3 NormalEye{0, 0, 1};  // as given: OpenGL does not renormalise it
    Vec3 Colour;              // material colour, 0..1
    Vec3 Specular{1, 1, 1};   // material specular, 0..1
    double Shininess = 118.0;
};

// The light at LightPosition in model space, the model in front of the camera.
inline constexpr Vec3 UnrotatedLightEye = {LightPosition[0], LightPosition[1],
                                           LightPosition[2] - ModelDistance};

Rgb LitVertexColour(const SpotScene& scene, const Vec3& vertexEye);
