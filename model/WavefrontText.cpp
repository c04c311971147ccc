/*
 * Writes a look as two texts tied together by material names: an OBJ of the slab, the sphere or a
 * given mesh, and an MTL with the look's material and the slab's plain sides. ObjText picks one of
 * three writers, which append group headers to the same string that ObjWriter appends vertices and
 * faces to, so the order of calls is the order in the file. ObjWriter hands back the indices that
 * faces refer to, so vertices are written before the faces that use them. MtlText states in
 * comment lines what the format has no statement for.
 */
#include "model/WavefrontText.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/SceneConstants.h"
#include "model/ShaderCode.h"
#include "model/Shininess.h"

namespace {

// Separated by spaces, as OBJ and MTL both want the numbers of a statement.
std::string Numbers(std::initializer_list<float> values)
{
    return ShortestFloatsText(values, " ");
}

// True for the flat face alone: in sphere mode the result is false even with EnvMapping set.
// MtlText asks it for the illum value, the picture's statement and one note, which therefore
// agree.
bool Reflects(const Look& look)
{
    return look.MaterialItem == PictureItem && look.EnvMapping && !look.SphereMode;
}

// Appends OBJ statements to a string it does not own and counts them as it goes. OBJ numbers
// positions, texture coordinates and normals separately and through the whole file, so a single
// writer has to serve a text from its first vertex on.
class ObjWriter {
public:
    // Keeps a reference, so `text` has to outlive the writer.
    explicit ObjWriter(std::string& text) : text_(text) {}

    // Returns the index of the position just written. The counter is raised before it is returned
    // because OBJ counts from 1: the first call gives 1. TexCoord and Normal do the same with
    // their own counters.
    int Position(float x, float y, float z)
    {
        text_ += "v " + Numbers({x, y, z}) + "\n";
        return ++positions_;
    }
    int TexCoord(float s, float t)
    {
        text_ += "vt " + Numbers({s, t}) + "\n";
        return ++texCoords_;
    }
    int Normal(float x, float y, float z)
    {
        text_ += "vn " + Numbers({x, y, z}) + "\n";
        return ++normals_;
    }
    // One face of position/texture/normal indices, counter-clockwise seen
    // from outside; a texture index of 0 is left out.
    void Face(const std::vector<std::array<int, 3>>& corners)
    {
        std::string line = "f";
        // The corner {5, 7, 2} becomes `5/7/2` and {5, 0, 2} becomes `5//2`. Both slashes stay, so
        // the last number is still read as the normal. 0 is free to mean no texture index because
        // real ones start at 1.
        for (const auto& [v, vt, vn] : corners) {
            line += " " + std::to_string(v) + "/";
            if (vt > 0)
                line += std::to_string(vt);
            line += "/" + std::to_string(vn);
        }
        text_ += line + "\n";
    }

private:
    std::string& text_;
    // The last index given out for each kind of statement; 0 means none yet.
    int positions_ = 0;
    int texCoords_ = 0;
    int normals_ = 0;
};

// Writes the front face in the look's material, then five single quads in the sides' material. A
// usemtl line holds for the faces after it, so each must come before its own faces.
void WriteSlab(ObjWriter& obj, std::string& text)
{
    const float w = SlabHalfWidth;
    const float h = SlabHalfHeight;
    const float d = SlabHalfDepth;
    text += "o slab\nusemtl " + std::string(MtlLookMaterial) + "\n";
    // The face as the preview draws it: a grid with the picture's
    // coordinates 0..1 across it.
    const int normal = obj.Normal(0.0f, 0.0f, 1.0f);
    // A row of n quads has n + 1 corners.
    constexpr size_t gridCorners = FaceGridCount + 1;
    // The position and texture index of each corner, kept so that neighbouring quads share them
    // instead of writing them again.
    std::array<std::array<std::array<int, 2>, gridCorners>, gridCorners> grid{};
    const float sx = 2.0f * w / FaceGridCount;
    const float sy = 2.0f * h / FaceGridCount;
    // Taking this away centres the grid on the origin: a = 0 gives x = -w and a = FaceGridCount
    // gives x = +w. The division is in float, so an odd count keeps its half.
    constexpr float half = FaceGridCount / 2.0f;
    for (int a = 0; a <= FaceGridCount; ++a) {
        for (int b = 0; b <= FaceGridCount; ++b) {
            const int v = obj.Position((static_cast<float>(a) - half) * sx,
                                       (static_cast<float>(b) - half) * sy, d);
            const int vt = obj.TexCoord(static_cast<float>(a) / FaceGridCount,
                                        static_cast<float>(b) / FaceGridCount);
            grid[static_cast<size_t>(a)][static_cast<size_t>(b)] = {v, vt};
        }
    }
    const auto at = [&grid](int a, int b) {
        return grid[static_cast<size_t>(a)][static_cast<size_t>(b)];
    };
    for (int i = 0; i < FaceGridCount; ++i) {
        for (int j = 0; j < FaceGridCount; ++j) {
            std::vector<std::array<int, 3>> corners;
            // Goes along +x, then +y, then back, which is counter-clockwise seen from +z, where
            // the face's normal points.
            for (const auto& [a, b] : {std::array{i, j}, std::array{i + 1, j},
                                       std::array{i + 1, j + 1}, std::array{i, j + 1}})
                corners.push_back({at(a, b)[0], at(a, b)[1], normal});
            obj.Face(corners);
        }
    }

    // The back and the four sides, as DrawSlabSides winds them.
    text += "usemtl " + std::string(MtlSidesMaterial) + "\n";
    // A quad with its outward normal. The corners' order has to agree with that normal: on the
    // top, the first two edges run along +z and +x, and their cross product is +y.
    struct Side {
        std::array<float, 3> Normal;
        std::array<std::array<float, 3>, 4> Corners;
    };
    const Side sides[] = {
        {{0, 0, -1}, {{{-w, -h, -d}, {-w, h, -d}, {w, h, -d}, {w, -h, -d}}}},
        {{0, 1, 0}, {{{-w, h, -d}, {-w, h, d}, {w, h, d}, {w, h, -d}}}},
        {{0, -1, 0}, {{{-w, -h, -d}, {w, -h, -d}, {w, -h, d}, {-w, -h, d}}}},
        {{1, 0, 0}, {{{w, -h, -d}, {w, h, -d}, {w, h, d}, {w, -h, d}}}},
        {{-1, 0, 0}, {{{-w, -h, -d}, {-w, -h, d}, {-w, h, d}, {-w, h, -d}}}},
    };
    for (const Side& side : sides) {
        // The four corners share one normal, so the side is flat. Positions are written anew for
        // each side, and the 0 leaves the texture index out.
        const int n = obj.Normal(side.Normal[0], side.Normal[1], side.Normal[2]);
        std::vector<std::array<int, 3>> corners;
        for (const auto& c : side.Corners)
            corners.push_back({obj.Position(c[0], c[1], c[2]), 0, n});
        obj.Face(corners);
    }
}

// The sphere as GLU's gluSphere draws it: stacks from +z to -z, slices from
// +y through -x, s = slice / slices, t from 1 at +z to 0 at -z.
// The mesh as the view draws it: each vertex with its position, texture
// coordinate and normal, all in the look's material.
void WriteMesh(ObjWriter& obj, std::string& text, const Mesh& mesh)
{
    text += "o model\nusemtl " + std::string(MtlLookMaterial) + "\n";
    // Each vertex adds one position, one texture coordinate and one normal, so the three counters
    // stay equal and one index serves for all. This needs a writer that has written nothing
    // before. The arrays are packed: vertex 2 has Positions[6..8] and TexCoords[4..5].
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        obj.Position(mesh.Positions[3 * i], mesh.Positions[3 * i + 1], mesh.Positions[3 * i + 2]);
        obj.TexCoord(mesh.TexCoords[2 * i], mesh.TexCoords[2 * i + 1]);
        obj.Normal(mesh.Normals[3 * i], mesh.Normals[3 * i + 1], mesh.Normals[3 * i + 2]);
    }
    std::vector<std::array<int, 3>> corners(3);
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            // OBJ counts from 1.
            const int v = static_cast<int>(mesh.Indices[3 * t + k]) + 1;
            // The mesh indices 0, 1, 2 thus become `f 1/1/1 2/2/2 3/3/3`.
            corners[k] = {v, v, v};
        }
        obj.Face(corners);
    }
}

// Writes all vertices first and keeps their indices in a table by stack and slice, then joins
// neighbouring entries into faces. A pole's row has a vertex for each slice although they all lie
// at one point, because their s differs.
void WriteSphere(ObjWriter& obj, std::string& text)
{
    text += "o sphere\nusemtl " + std::string(MtlLookMaterial) + "\n";
    const double radius = SphereRadius;
    using Row = std::vector<std::array<int, 3>>;
    // The extra column repeats the first one's positions with s = 1 instead of 0. If the last
    // slice shared the first column, the whole picture would run backwards across it.
    std::vector<Row> vertex(size_t{SphereStacks} + 1, Row(size_t{SphereSlices} + 1));
    const auto at = [&vertex](int stack, int slice) -> std::array<int, 3>& {
        return vertex[static_cast<size_t>(stack)][static_cast<size_t>(slice)];
    };
    for (int i = 0; i <= SphereStacks; ++i) {
        const double rho = std::numbers::pi * i / SphereStacks;
        for (int j = 0; j <= SphereSlices; ++j) {
            // The last column uses 0 instead of 2 pi, whose computed sine is not exactly 0, so
            // both sides of the seam have identical coordinates.
            const double theta =
                j == SphereSlices ? 0.0 : 2.0 * std::numbers::pi * j / SphereSlices;
            // This point has length 1, so it serves as the normal as it stands and, times the
            // radius, as the position.
            const double x = -std::sin(theta) * std::sin(rho);
            const double y = std::cos(theta) * std::sin(rho);
            const double z = std::cos(rho);
            const int v =
                obj.Position(static_cast<float>(x * radius), static_cast<float>(y * radius),
                             static_cast<float>(z * radius));
            const int vt = obj.TexCoord(static_cast<float>(j) / SphereSlices,
                                        1.0f - static_cast<float>(i) / SphereStacks);
            const int vn =
                obj.Normal(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            at(i, j) = {v, vt, vn};
        }
    }
    for (int i = 0; i < SphereStacks; ++i) {
        for (int j = 0; j < SphereSlices; ++j) {
            // a and b lie on slice j, e and c on slice j + 1, with a and e nearer +z; a, b, c, e
            // is counter-clockwise from outside. In the first stack a and e coincide, so e is
            // dropped; in the last b and c do, so c is.
            const auto& a = at(i, j);
            const auto& b = at(i + 1, j);
            const auto& c = at(i + 1, j + 1);
            const auto& e = at(i, j + 1);
            // The poles' rows meet in a point: triangles there.
            if (i == 0)
                obj.Face({a, b, c});
            else if (i == SphereStacks - 1)
                obj.Face({a, b, e});
            else
                obj.Face({a, b, c, e});
        }
    }
}

}  // namespace

// Writes both materials for every look, whether or not the object uses the slab's sides.
std::string MtlText(const Look& look, const std::string& picture)
{
    const bool textured = look.MaterialItem == PictureItem;
    // The front's material as drawn: under colour material ambient and
    // diffuse are the colour (white under the picture).
    const FaceMaterial front = MaterialShown(look).Front;
    const SpotLight& spot = look.Light.Light;
    // Leaves alpha out: MTL colours have three parts, and opacity has its own statement, `d`.
    const auto rgb = [](const Rgba& c) { return Numbers({c[0], c[1], c[2]}); };
    std::string text;
    auto line = [&text](const std::string& s) { text += s + "\n"; };
    line("# The material of a Velloria look.");
    // A directional light's Position is a direction and not a place, hence the other wording.
    const std::string place =
        spot.IsDirectional()
            ? "shining from " + Numbers({spot.Position[0], spot.Position[1], spot.Position[2]})
            : "at " + Numbers({spot.Position[0], spot.Position[1], spot.Position[2]});
    const std::string cone = spot.Cutoff == NoSpotCutoff
                                 ? std::string("no cone")
                                 : "cut-off " + ShortestFloatText(spot.Cutoff) +
                                       " degrees, exponent " + ShortestFloatText(spot.Exponent);
    line("# What MTL cannot say: the preview lights the model with one spotlight fixed to the "
         "model (" +
         place + ", " + cone + ") and a scene ambient of " +
         ShortestFloatText(look.Light.Model.GlobalAmbient[0]) + ";");
    line("# both sides are lit, the back one without a highlight; the highlight is added before "
         "the picture is multiplied in;");
    if (Reflects(look))
        line("# the face is drawn with normal (0, 0, 0.5), which dims its light and widens the "
             "reflection;");
    if (look.Glass)
        line(std::string("# glass is drawn without the depth test") +
             (textured ? ", the picture added to what lies behind (d cannot say so);"
                       : ", the colour blended by its alpha;"));
    line("# the background picture is no part of the material.");
    // Statements up to the next newmtl belong to this material, so the lines cannot move across
    // that one. The name is the one the object's usemtl lines use.
    line(std::string("newmtl ") + MtlLookMaterial);
    line("Ka " + rgb(front.Ambient));
    line("Kd " + rgb(front.Diffuse));
    line("Ks " + rgb(front.Specular));
    // MTL's highlight under illum 2 is Ks (N.H)^Ns, OpenGL's own: the
    // exponent carries over as it is.
    line("Ns " + ShortestFloatText(front.Shininess));
    // Compared with a freshly made FaceMaterial, so a changed default is followed here without an
    // edit.
    if (front.Emission != FaceMaterial{}.Emission)
        line("Ke " + rgb(front.Emission));
    // d is opacity, 1 being solid. A colour's glass gives its alpha; a picture's is added to the
    // background, which no opacity describes, so it gets 1.
    if (look.Glass)
        line("d " + ShortestFloatText(textured ? 1.0f : SingleColorAlpha));
    // illum 3 is the highlight model of illum 2 with reflection added, to go with the refl
    // statement below.
    line(Reflects(look) ? "illum 3" : "illum 2");
    if (textured && !picture.empty()) {
        if (Reflects(look))
            line("refl -type sphere " + picture);
        else
            line("map_Kd " + picture);
    }
    line("");
    line("# The slab's back and sides: unlit.");
    line(std::string("newmtl ") + MtlSidesMaterial);
    line("Kd " + Numbers({SlabSideColor[0], SlabSideColor[1], SlabSideColor[2]}));
    // illum 0 shows Kd as it is, without any lighting.
    line("illum 0");
    return text;
}

// `shape` takes precedence over SphereMode; null selects one of the look's own two models. It is
// read only during the call.
std::string ObjText(const Look& look, const std::string& mtlFileName, const Mesh* shape)
{
    std::string text = "# The model of a Velloria look, in model coordinates.\n";
    text += "mtllib " + mtlFileName + "\n";
    // The writer shares `text` with the function it is passed to, and just one of the three runs,
    // so its indices start at 1.
    ObjWriter obj(text);
    if (shape != nullptr)
        WriteMesh(obj, text, *shape);
    else if (look.SphereMode)
        WriteSphere(obj, text);
    else
        WriteSlab(obj, text);
    return text;
}

std::string MtlTextForCopy(const Look& look)
{
    const std::string& path = look.PictureFileName;
    // Either kind of slash ends the folder part: `maps/wood.png` gives `wood.png`. A path without
    // one is taken whole, and an empty path makes MtlText leave the picture out.
    const size_t slash = path.find_last_of("/\\");
    return MtlText(look, slash == std::string::npos ? path : path.substr(slash + 1));
}
