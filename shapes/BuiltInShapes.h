#pragma once

#include <array>
#include <string_view>

#include "shapes/Mesh.h"

// The shapes the program has of its own, besides the slab and the sphere.
enum class BuiltInShape { Cube, Cylinder, Cone, Torus, Teapot };

inline constexpr std::array<BuiltInShape, 5> BuiltInShapes = {
    BuiltInShape::Cube, BuiltInShape::Cylinder, BuiltInShape::Cone, BuiltInShape::Torus,
    BuiltInShape::Teapot};

// The shape's name as the menu shows it ("Cube").
std::string_view BuiltInShapeName(BuiltInShape shape);

// The shape as a mesh fitted to the view (FitToView), with normals and
// texture coordinates, its faces wound counter-clockwise seen from outside:
// - Cube: each face a grid of 8 x 8 quads carrying the whole picture.
// - Cylinder and cone: upright (axis along y), as high as they are wide,
//   with flat ends; the picture wraps once around the side (its left and
//   right edges meet at the back), and runs from the middle of the bottom
//   over the side to the middle of the top.
// - Torus: tube 0.4 of the ring's radius, its axis tilted 60 degrees from
//   upright towards the camera; the picture wraps once around the ring and
//   once around the tube.
// - Teapot: the classic teapot's patches (TeapotData.h), upright, spout to
//   the right; each patch carries the whole picture.
Mesh MakeBuiltInShape(BuiltInShape shape);
