// The report's added lines: one for each part of the material and the light
// the editor page's controls cannot set, none for the preview's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MaterialLightReport.h"
#include "model/MaterialPresets.h"

namespace {

// Serves both as the front specular colour the test hands to the report and as a value in the
// rows, which is how a row can repeat the control's colour exactly.
constexpr Rgba White = {1.0f, 1.0f, 1.0f, 1.0f};

// Set changes a freshly made material and light in place, and Lines is the whole expected result
// in order. The lambdas in the table capture nothing, so they convert to this plain function
// pointer.
struct Case {
    const char* Name;
    void (*Set)(SurfaceMaterial&, SceneLight&);
    std::vector<std::string> Lines;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in messages
// instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

// clang-format off
const Case Cases[] = {
    {"PreviewsOwn", [](SurfaceMaterial&, SceneLight&) {}, {}},
    // The front specular colour and exponent the swatch and the track give
    // are the report's own lines already.
    {"SwatchSpecularGivenAgainIsNoLine",
     [](SurfaceMaterial& m, SceneLight&) {
         // With the flag off the front's own values count, but they equal the White and 118 the
         // test passes in. The report must therefore compare values and not react to the flag
         // alone.
         m.SwatchSpecular = false;
         m.Front.Specular = White;
         m.Front.Shininess = 118.0f;
     }, {}},
    {"Emission",
     [](SurfaceMaterial& m, SceneLight&) { m.Front.Emission = {0.25f, 0.0f, 0.5f, 1.0f}; },
     {"Front emission : 0.25, 0, 0.5, 1"}},
    {"OwnAmbientAndDiffuse",
     [](SurfaceMaterial& m, SceneLight&) {
         // Turning this off brings in the ambient and diffuse lines of both faces, including the
         // three colours this row leaves at their start values, such as the back's 0.2 and 0.8.
         m.ColorMaterial = false;
         m.Front.Ambient = {0.5f, 0.25f, 0.125f, 1.0f};
     },
     {"Colour material :0", "Front ambient : 0.5, 0.25, 0.125, 1",
      "Front diffuse : 0.8, 0.8, 0.8, 1", "Back ambient : 0.2, 0.2, 0.2, 1", "Back diffuse : 0.8, 0.8, 0.8, 1"}},
    {"Brass",
     [](SurfaceMaterial& m, SceneLight&) { m = WithPreset(m, MaterialPresets().front()); },
     {"Colour material :0",
      "Front ambient : 0.329412, 0.223529, 0.027451, 1",
      "Front diffuse : 0.780392, 0.568627, 0.113725, 1",
      "Front specular : 0.992157, 0.941176, 0.807843, 1",
      "Front GL_SHININESS : 27.8974",
      "Back face : as the front"}},
    {"FrontAndBack",
     [](SurfaceMaterial& m, SceneLight&) { m.SeparateBack = false; },
     {"Back face : as the front"}},
    {"DirectionalLight",
     [](SurfaceMaterial&, SceneLight& l) { l.Light.Position = {0.0f, 0.5f, 1.0f, 0.0f}; },
     {"Light direction (w = 0) : 0, 0.5, 1"}},
    {"TheWholeLight",
     [](SurfaceMaterial&, SceneLight& l) {
         // Each field set here differs from its start value, so each must give a line. The fourth
         // component is 1, which makes the report say "Light position"; the row above has 0 there
         // and gets "Light direction (w = 0)" instead.
         l.Light.Position = {2.0f, 3.0f, 4.0f, 1.0f};
         l.Light.Direction = {0.0f, -1.0f, 0.0f};
         // This constant has to show up in the report as a cut-off of 180.
         l.Light.Cutoff = NoSpotCutoff;
         l.Light.Exponent = 0.0f;
         l.Light.Attenuation = {1.0f, 0.5f, 0.25f};
         l.Light.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
         l.Light.Diffuse = White;
         l.Light.Specular = White;
         l.Model.GlobalAmbient = {0.1f, 0.1f, 0.1f, 1.0f};
         l.Model.LocalViewer = true;
         l.Model.TwoSided = false;
     },
     {"Light position : 2, 3, 4", "Spot direction : 0, -1, 0", "Spot cut-off : 180",
      "Spot exponent : 0", "Attenuation : 1, 0.5, 0.25", "Light ambient : 0, 0, 0, 1",
      "Light diffuse : 1, 1, 1, 1", "Light specular : 1, 1, 1, 1",
      "Global ambient : 0.1, 0.1, 0.1, 1", "Local viewer :1", "Two-sided :0"}},
};
// clang-format on

class MaterialLightReportTest : public ::testing::TestWithParam<Case> {};

TEST_P(MaterialLightReportTest, AddsALineForEachSettingTheControlsCannotMake)
{
    // Both start with their default values for each case, so a line can come only from what Set
    // changed.
    SurfaceMaterial material;
    SceneLight light;
    GetParam().Set(material, light);
    // White and 118 play the parts of the swatch's colour and the track's exponent. Whole vectors
    // are compared, so an extra line, a missing one or another order fails as well.
    EXPECT_EQ(MaterialLightReportLines(material, light, White, 118.0f), GetParam().Lines);
}

// The row names hold letters only and can be used as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Settings, MaterialLightReportTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
