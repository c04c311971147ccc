#pragma once

#include <string>

#include "model/Look.h"
#include "shapes/Mesh.h"

// The look as a Wavefront material library and the current model as a
// Wavefront object that uses it, so that the pair opens in any program that
// reads OBJ.

// The names the object's parts use.
inline constexpr const char* MtlLookMaterial = "velloria_look";
inline constexpr const char* MtlSidesMaterial = "velloria_slab_sides";

// The MTL text: the look's material (Ka and Kd the colour, or white under
// the picture; Ks the specular colour; Ns the exponent; d for glass; illum;
// map_Kd, or on a reflecting face `refl -type sphere`, naming the picture
// as `picture`, a path relative to the MTL's folder, nothing without one)
// and the slab's unlit sides; comment lines say what MTL cannot.
std::string MtlText(const Look& look, const std::string& picture);

// The OBJ text of the model `look` shows: the slab (its material face as a
// grid of quads with the picture's coordinates, its four sides and back),
// the sphere (as gluSphere draws it), or `shape`, the mesh the look is drawn
// on in their place (a built-in shape's or a model file's, as the view
// draws it: its triangles in the look's material), in model coordinates,
// with normals, using the materials of `mtlFileName`.
std::string ObjText(const Look& look, const std::string& mtlFileName, const Mesh* shape = nullptr);

// What "Copy as Wavefront MTL" copies: MtlText with the picture by its file
// name, for an MTL beside it.
std::string MtlTextForCopy(const Look& look);
