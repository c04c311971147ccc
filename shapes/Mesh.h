#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A model as the view draws it: triangles over shared vertices, each vertex
// with a position, a unit normal and a texture coordinate, laid out as the
// vertex arrays of OpenGL 1.1 take them. Triangles wind counter-clockwise
// seen from outside, so that culling the back faces keeps the outside.
struct Mesh {
    std::vector<float> Positions;   // x, y, z of each vertex
    std::vector<float> Normals;     // x, y, z of each vertex, unit length
    std::vector<float> TexCoords;   // s, t of each vertex
    std::vector<uint32_t> Indices;  // three vertices a triangle

    size_t VertexCount() const { return Positions.size() / 3; }
    size_t TriangleCount() const { return Indices.size() / 3; }
    bool Empty() const { return Indices.empty(); }

    // Appends a vertex and returns its index.
    uint32_t AddVertex(const std::array<float, 3>& position, const std::array<float, 3>& normal,
                       const std::array<float, 2>& texCoord);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Two triangles over a, b, c, d, counter-clockwise seen from outside.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
};

// Every model is shown at the same size, whatever its own units: centred on
// the model's origin and scaled so that the smallest sphere about the
// centre of its bounding box that holds it has this radius. A model of this
// size stays whole in the view however it is turned (the camera is
// CameraDistance away, the view 45 degrees high), and is about as large as
// the slab.
inline constexpr float ModelFitRadius = 1.2f;

// Moves the mesh's bounding box's centre to the origin and scales it to
// ModelFitRadius. Normals are unchanged (a uniform scale keeps them). A mesh
// whose vertices all coincide is only moved.
void FitToView(Mesh& mesh);
