#pragma once

#include <functional>

#include "tests/render/PreviewScene.h"

// OpenGL's fixed-function lighting equation for one vertex lit by one light,
// worked out independently of the renderer, so a frame can be checked
// against what the scene should look like rather than against itself. All
// vectors in eye space; colours 0..1.
struct LitMaterial {
    Vec3 Ambient;
    Vec3 Diffuse;
    Vec3 Specular{1, 1, 1};
    Vec3 Emission;
    double Shininess = 118.0;
};

struct LitLight {
    Vec3 Position;  // a point, or with Directional the direction towards the light
    bool Directional = false;
    Vec3 SpotDirection{0, 0, -1};
    double Cutoff = SpotCutoff;  // degrees; 180: no cone
    double Exponent = SpotExponent;
    double Constant = 1.0;  // attenuation
    double Linear = 0.0;
    double Quadratic = 0.0;
    Vec3 Ambient{LightAmbient[0], LightAmbient[1], LightAmbient[2]};
    Vec3 Diffuse{LightDiffuse[0], LightDiffuse[1], LightDiffuse[2]};
    Vec3 Specular{LightSpecular[0], LightSpecular[1], LightSpecular[2]};
};

struct LitScene {
    LitMaterial Material;
    LitLight Light;
    Vec3 GlobalAmbient{SceneAmbient[0], SceneAmbient[1], SceneAmbient[2]};
    bool LocalViewer = false;
    Vec3 NormalEye{0, 0, 1};  // as given (flipped for a back face): OpenGL does not renormalise it
};

Rgb LitVertexColour(const LitScene& scene, const Vec3& vertexEye);

// The preview's own scene: GL_LIGHT1 with the scene's colours and spot, no
// attenuation, the viewer at infinity, the global ambient at its default 0.2
// and colour material feeding ambient and diffuse.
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

// Checks four vertices of the slab's face in `frame`, drawn under the
// model-view matrix `m`, against the colour `expected` gives for each
// vertex's eye-space position.
void ExpectFaceVerticesLit(const Frame& frame, const ModelView& m,
                           const std::function<Rgb(const Vec3& eye)>& expected);
