#pragma once

#include <filesystem>
#include <string>

// A cube from -1 to 1 written in the formats a test reads: each face its
// own four vertices with the face's normal (where the format has normals),
// two triangles a face wound counter-clockwise seen from outside.

enum class CubeFormat { Obj, Ply, Stl, Gltf };

// The format's file name extension, "obj".
std::string ExtensionOf(CubeFormat format);

// Writes the cube into `folder` as cube.<extension> and returns its path.
// Without normals only for OBJ.
std::filesystem::path WriteCube(const std::filesystem::path& folder, CubeFormat format,
                                bool withNormals = true);

// The cube as a binary STL file's bytes: an 80-byte header, the count, and
// 50 bytes a triangle.
std::string BinaryStlCube();
