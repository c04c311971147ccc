/*
 * Produces one cube, held as a table of six faces, as OBJ, PLY, STL and glTF text and as the bytes
 * of a binary STL. Corners turns a face into four points in a fixed order, and the writers keep
 * that order, so the formats agree on shape and winding. WriteCube picks a text writer by format
 * and puts its result on disk, while BinaryStlCube returns its bytes and leaves the writing to the
 * caller.
 */
#include "tests/modelfile/CubeFiles.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using Vec = std::array<float, 3>;

struct Face {
    Vec Normal;
    Vec U;  // U x V = Normal
    Vec V;
};

// A row's place in the table fixes its numbering: face i owns corners 4i to 4i + 3 in the indexed
// formats. A row that breaks U x V = Normal would wind its triangles inwards.
constexpr std::array<Face, 6> Faces = {{
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
}};

// The four corners of a face, counter-clockwise seen from outside.
std::array<Vec, 4> Corners(const Face& f)
{
    std::array<Vec, 4> corners{};
    // Steps along U and V that go round the square. For the first face, k = 0 gives (0,0,1) -
    // (1,0,0) - (0,1,0) = (-1,-1,1). Since they go round in order, 0,1,2 and 0,2,3 split the face
    // along one diagonal and wind the same way.
    constexpr std::array<std::array<float, 2>, 4> uv = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (size_t k = 0; k < 4; ++k)
        for (size_t a = 0; a < 3; ++a)
            corners[k][a] = f.Normal[a] + uv[k][0] * f.U[a] + uv[k][1] * f.V[a];
    return corners;
}

void Write(const std::filesystem::path& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
    // A stream that failed to open fails the insertion too, so one check answers for both.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string Obj(bool withNormals)
{
    std::ostringstream out;
    for (const Face& f : Faces)
        for (const Vec& c : Corners(f))
            out << "v " << c[0] << ' ' << c[1] << ' ' << c[2] << '\n';
    if (withNormals)
        for (const Face& f : Faces)
            out << "vn " << f.Normal[0] << ' ' << f.Normal[1] << ' ' << f.Normal[2] << '\n';
    for (size_t i = 0; i < Faces.size(); ++i) {
        // OBJ counts from 1, over the whole file: face 0 uses vertices 1 to 4 and face 5 uses 21
        // to 24. With normals the second face reads "f 5//2 6//2 7//2 8//2", the empty place
        // between the slashes being the texture coordinate.
        const size_t first = 4 * i + 1;
        out << 'f';
        for (size_t k = 0; k < 4; ++k) {
            out << ' ' << first + k;
            if (withNormals)
                out << "//" << i + 1;
        }
        out << '\n';
    }
    return out.str();
}

std::string Ply()
{
    std::ostringstream out;
    // The counts are literals that must match the loops below: 6 faces of 4 corners, and 6 faces
    // of 2 triangles. ModelFileTest.cpp searches this header for exact text, such as "element
    // vertex 24" and "property float nx", so a change of wording here has to be made there as
    // well.
    out << "ply\nformat ascii 1.0\nelement vertex 24\n"
           "property float x\nproperty float y\nproperty float z\n"
           "property float nx\nproperty float ny\nproperty float nz\n"
           "element face 12\nproperty list uchar int vertex_indices\nend_header\n";
    for (const Face& f : Faces)
        for (const Vec& c : Corners(f))
            out << c[0] << ' ' << c[1] << ' ' << c[2] << ' ' << f.Normal[0] << ' ' << f.Normal[1]
                << ' ' << f.Normal[2] << '\n';
    for (size_t i = 0; i < Faces.size(); ++i) {
        // PLY counts from 0, so the second face gives "3 4 5 6" and "3 4 6 7".
        const size_t q = 4 * i;
        out << "3 " << q << ' ' << q + 1 << ' ' << q + 2 << '\n';
        out << "3 " << q << ' ' << q + 2 << ' ' << q + 3 << '\n';
    }
    return out.str();
}

std::string Stl()
{
    std::ostringstream out;
    out << "solid cube\n";
    for (const Face& f : Faces) {
        const auto c = Corners(f);
        // STL has no indices: each triangle repeats its corners, 36 in all, and a reader has to
        // merge them to get back to 24.
        for (const auto& tri : {std::array<size_t, 3>{0, 1, 2}, std::array<size_t, 3>{0, 2, 3}}) {
            out << " facet normal " << f.Normal[0] << ' ' << f.Normal[1] << ' ' << f.Normal[2]
                << "\n  outer loop\n";
            for (const size_t k : tri)
                out << "   vertex " << c[k][0] << ' ' << c[k][1] << ' ' << c[k][2] << '\n';
            out << "  endloop\n endfacet\n";
        }
    }
    out << "endsolid cube\n";
    return out.str();
}

std::string Base64(const std::vector<uint8_t>& bytes)
{
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for those past the end, then cuts them
        // into four digits of 6 bits. A lone byte 0x4D gives 19 and 16, "TQ", and two '=' for the
        // missing bytes. Empty input gives empty text.
        const uint32_t n = (uint32_t(bytes[i]) << 16) |
                           (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        text += digits[(n >> 18) & 63];
        text += digits[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return text;
}

template <class T> void Append(std::vector<uint8_t>& bytes, const T& value)
{
    // Copies the value as it lies in memory, so the bytes have the host's order. Binary STL and
    // glTF are both little-endian, so the host must be too. T must be a plain type without
    // padding.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// One buffer: 24 positions, 24 normals, then 36 16-bit indices.
std::string Gltf()
{
    // The sizes here are repeated as literals in the bufferViews: 24 x 3 floats are 288 bytes,
    // twice, and 36 indices of 2 bytes are 72. The parts therefore start at 0, 288 and 576, and
    // the total is 648.
    std::vector<uint8_t> buffer;
    for (const Face& f : Faces)
        for (const Vec& c : Corners(f))
            for (const float x : c)
                Append(buffer, x);
    for (const Face& f : Faces)
        for (int k = 0; k < 4; ++k)
            for (const float x : f.Normal)
                Append(buffer, x);
    // The same two triangles a face as in the other formats: i = 2 gives 8, 9, 10 and 8, 10, 11.
    for (uint16_t i = 0; i < 6; ++i)
        for (const uint16_t k : {0, 1, 2, 0, 2, 3})
            Append(buffer, static_cast<uint16_t>(4 * i + k));
    std::ostringstream out;
    // glTF requires min and max on the POSITION accessor, so they have to follow the cube's extent
    // if it changes.
    out << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],)"
        << R"("buffers":[{"byteLength":)" << buffer.size()
        << R"(,"uri":"data:application/octet-stream;base64,)" << Base64(buffer) << R"("}],)"
        << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":288},)"
        << R"({"buffer":0,"byteOffset":288,"byteLength":288},)"
        << R"({"buffer":0,"byteOffset":576,"byteLength":72}],)"
        << R"("accessors":[{"bufferView":0,"componentType":5126,"count":24,"type":"VEC3",)"
        << R"("min":[-1,-1,-1],"max":[1,1,1]},)"
        << R"({"bufferView":1,"componentType":5126,"count":24,"type":"VEC3"},)"
        << R"({"bufferView":2,"componentType":5123,"count":36,"type":"SCALAR"}]})";
    return out.str();
}

}  // namespace

std::string ExtensionOf(CubeFormat format)
{
    switch (format) {
    case CubeFormat::Obj:
        return "obj";
    case CubeFormat::Ply:
        return "ply";
    case CubeFormat::Stl:
        return "stl";
    case CubeFormat::Gltf:
        return "gltf";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::filesystem::path WriteCube(const std::filesystem::path& folder, CubeFormat format,
                                bool withNormals)
{
    // The name depends on the format alone, so a second call for the same folder and format
    // overwrites the first file. The folder must exist already, as opening the stream does not
    // create it.
    std::filesystem::path path = folder / ("cube." + ExtensionOf(format));
    switch (format) {
    case CubeFormat::Obj:
        Write(path, Obj(withNormals));
        break;
    case CubeFormat::Ply:
        Write(path, Ply());
        break;
    case CubeFormat::Stl:
        Write(path, Stl());
        break;
    case CubeFormat::Gltf:
        Write(path, Gltf());
        break;
    }
    return path;
}

std::string BinaryStlCube()
{
    // The zeroed header does not begin with "solid", the word that opens a text STL. With the
    // count and twelve records the whole comes to 80 + 4 + 12 x 50 = 684 bytes.
    std::vector<uint8_t> bytes(80, 0);
    Append(bytes, uint32_t{12});
    for (const Face& f : Faces) {
        const auto c = Corners(f);
        for (const auto& tri : {std::array<size_t, 3>{0, 1, 2}, std::array<size_t, 3>{0, 2, 3}}) {
            // A record is 12 bytes of normal, 36 of corners and the 2 zero bytes that close it.
            // The test that cuts the file short counts on these 50 bytes.
            for (const float x : f.Normal)
                Append(bytes, x);
            for (const size_t k : tri)
                for (const float x : c[k])
                    Append(bytes, x);
            Append(bytes, uint16_t{0});
        }
    }
    return {bytes.begin(), bytes.end()};
}
