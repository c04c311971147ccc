#pragma once

#include <cstdint>
#include <string>

#include "model/Color.h"
#include "model/GlassBlend.h"
#include "model/MaterialItem.h"
#include "model/SceneConstants.h"

// The swatches' colours when the window opens, as 0x00BBGGRR values: the
// material's is red 98, green 190, blue 221; the specular colour is white.
inline constexpr uint32_t MaterialSwatchStartColor = 0x00DDBE62;
inline constexpr uint32_t SpecularSwatchStartColor = 0x00FFFFFF;

// The "Specular factor" track's range and its position when the window opens.
inline constexpr int TrackMinimum = 0;
inline constexpr int TrackMaximum = 127;
inline constexpr int TrackStartPosition = 10;

// The editor's own state, with the values it starts with. The main window
// carries it as its fields; a frame, the report and the code generator read
// it.
struct EditorState {
    int32_t LastMouseX = 0;  // last mouse position seen on the view, in view pixels
    int32_t LastMouseY = 0;
    std::string PictureFileName;  // last picture accepted in the material dialog
    // The file the background slot holds: the start-up background, then the
    // last one accepted. Saved with a look; the report does not name it.
    std::string BackgroundFileName;
    bool RotateMode = false;  // the rotate tool has been armed; it stays armed
    bool View3D = true;       // "3D/2D view", refreshed from its check box by every frame
    bool SphereMode = false;
    bool EnvMapping = false;
    bool FirstPictureChoice = true;  // the first choice of "Picture" opens the dialog itself
    bool DrawEdges = true;
    float HalfWidth = SlabHalfWidth;
    float HalfHeight = SlabHalfHeight;
    float HalfDepth = SlabHalfDepth;  // also the z of the material face
    int32_t MaterialRed = RedOf(MaterialSwatchStartColor);
    int32_t MaterialGreen = GreenOf(MaterialSwatchStartColor);
    int32_t MaterialBlue = BlueOf(MaterialSwatchStartColor);
    int32_t SpecularRed = RedOf(SpecularSwatchStartColor);
    int32_t SpecularGreen = GreenOf(SpecularSwatchStartColor);
    int32_t SpecularBlue = BlueOf(SpecularSwatchStartColor);
};

// Everything the material's look depends on apart from the textures: the
// editor's state, the controls that hold the rest of it and the blend used
// for "Glass".
struct MaterialLook : EditorState {
    int MaterialItem = SingleColorItem;
    bool Glass = false;                      // "Glass" ticked
    int TrackPosition = TrackStartPosition;  // "Specular factor"
    BlendFactors GlassBlend = GlassBlendFor(SingleColorItem);
};
