// The preset table against the published table of fixed-function materials,
// typed here again from the published text: each row as printed, the
// exponent as the fraction of 128 the table gives (the metals' and stones'
// course notes print it multiplied out: 27.8974 for brass, 0.21794872 x 128).
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "model/MaterialPresets.h"

namespace {

// The figures are typed as literals and not taken from the model's table, so a slip in either copy
// shows as a difference. ShininessFraction is multiplied by 128 before it is compared: Emerald's
// 0.6 stands for an exponent of 76.8.
struct Published {
    const char* Name;
    std::array<float, 4> Ambient;
    std::array<float, 4> Diffuse;
    std::array<float, 4> Specular;
    double ShininessFraction;
};

// Makes GoogleTest print the material's name as the parameter's value instead of the bytes of the
// floats.
void PrintTo(const Published& row, std::ostream* out)
{
    *out << row.Name;
}

// clang-format off
constexpr Published Table[] = {
    {"Brass", {0.329412f, 0.223529f, 0.027451f, 1}, {0.780392f, 0.568627f, 0.113725f, 1}, {0.992157f, 0.941176f, 0.807843f, 1}, 27.8974 / 128},
    {"Bronze", {0.2125f, 0.1275f, 0.054f, 1}, {0.714f, 0.4284f, 0.18144f, 1}, {0.393548f, 0.271906f, 0.166721f, 1}, 25.6 / 128},
    {"Polished bronze", {0.25f, 0.148f, 0.06475f, 1}, {0.4f, 0.2368f, 0.1036f, 1}, {0.774597f, 0.458561f, 0.200621f, 1}, 76.8 / 128},
    {"Chrome", {0.25f, 0.25f, 0.25f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.774597f, 0.774597f, 0.774597f, 1}, 76.8 / 128},
    {"Copper", {0.19125f, 0.0735f, 0.0225f, 1}, {0.7038f, 0.27048f, 0.0828f, 1}, {0.256777f, 0.137622f, 0.086014f, 1}, 12.8 / 128},
    {"Polished copper", {0.2295f, 0.08825f, 0.0275f, 1}, {0.5508f, 0.2118f, 0.066f, 1}, {0.580594f, 0.223257f, 0.0695701f, 1}, 51.2 / 128},
    {"Gold", {0.24725f, 0.1995f, 0.0745f, 1}, {0.75164f, 0.60648f, 0.22648f, 1}, {0.628281f, 0.555802f, 0.366065f, 1}, 51.2 / 128},
    {"Polished gold", {0.24725f, 0.2245f, 0.0645f, 1}, {0.34615f, 0.3143f, 0.0903f, 1}, {0.797357f, 0.723991f, 0.208006f, 1}, 83.2 / 128},
    {"Pewter", {0.105882f, 0.058824f, 0.113725f, 1}, {0.427451f, 0.470588f, 0.541176f, 1}, {0.333333f, 0.333333f, 0.521569f, 1}, 9.84615 / 128},
    {"Silver", {0.19225f, 0.19225f, 0.19225f, 1}, {0.50754f, 0.50754f, 0.50754f, 1}, {0.508273f, 0.508273f, 0.508273f, 1}, 51.2 / 128},
    {"Polished silver", {0.23125f, 0.23125f, 0.23125f, 1}, {0.2775f, 0.2775f, 0.2775f, 1}, {0.773911f, 0.773911f, 0.773911f, 1}, 89.6 / 128},
    {"Emerald", {0.0215f, 0.1745f, 0.0215f, 0.55f}, {0.07568f, 0.61424f, 0.07568f, 0.55f}, {0.633f, 0.727811f, 0.633f, 0.55f}, 0.6},
    {"Jade", {0.135f, 0.2225f, 0.1575f, 0.95f}, {0.54f, 0.89f, 0.63f, 0.95f}, {0.316228f, 0.316228f, 0.316228f, 0.95f}, 0.1},
    {"Obsidian", {0.05375f, 0.05f, 0.06625f, 0.82f}, {0.18275f, 0.17f, 0.22525f, 0.82f}, {0.332741f, 0.328634f, 0.346435f, 0.82f}, 0.3},
    {"Pearl", {0.25f, 0.20725f, 0.20725f, 0.922f}, {1.0f, 0.829f, 0.829f, 0.922f}, {0.296648f, 0.296648f, 0.296648f, 0.922f}, 0.088},
    {"Ruby", {0.1745f, 0.01175f, 0.01175f, 0.55f}, {0.61424f, 0.04136f, 0.04136f, 0.55f}, {0.727811f, 0.626959f, 0.626959f, 0.55f}, 0.6},
    {"Turquoise", {0.1f, 0.18725f, 0.1745f, 0.8f}, {0.396f, 0.74151f, 0.69102f, 0.8f}, {0.297254f, 0.30829f, 0.306678f, 0.8f}, 0.1},
    {"Black plastic", {0.0f, 0.0f, 0.0f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.50f, 0.50f, 0.50f, 1}, .25},
    {"Cyan plastic", {0.0f, 0.1f, 0.06f, 1}, {0.0f, 0.50980392f, 0.50980392f, 1}, {0.50196078f, 0.50196078f, 0.50196078f, 1}, .25},
    {"Green plastic", {0.0f, 0.0f, 0.0f, 1}, {0.1f, 0.35f, 0.1f, 1}, {0.45f, 0.55f, 0.45f, 1}, .25},
    {"Red plastic", {0.0f, 0.0f, 0.0f, 1}, {0.5f, 0.0f, 0.0f, 1}, {0.7f, 0.6f, 0.6f, 1}, .25},
    {"White plastic", {0.0f, 0.0f, 0.0f, 1}, {0.55f, 0.55f, 0.55f, 1}, {0.70f, 0.70f, 0.70f, 1}, .25},
    {"Yellow plastic", {0.0f, 0.0f, 0.0f, 1}, {0.5f, 0.5f, 0.0f, 1}, {0.60f, 0.60f, 0.50f, 1}, .25},
    {"Black rubber", {0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1}, .078125},
    {"Cyan rubber", {0.0f, 0.05f, 0.05f, 1}, {0.4f, 0.5f, 0.5f, 1}, {0.04f, 0.7f, 0.7f, 1}, .078125},
    {"Green rubber", {0.0f, 0.05f, 0.0f, 1}, {0.4f, 0.5f, 0.4f, 1}, {0.04f, 0.7f, 0.04f, 1}, .078125},
    {"Red rubber", {0.05f, 0.0f, 0.0f, 1}, {0.5f, 0.4f, 0.4f, 1}, {0.7f, 0.04f, 0.04f, 1}, .078125},
    {"White rubber", {0.05f, 0.05f, 0.05f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.7f, 0.7f, 0.7f, 1}, .078125},
    {"Yellow rubber", {0.05f, 0.05f, 0.0f, 1}, {0.5f, 0.5f, 0.4f, 1}, {0.7f, 0.7f, 0.04f, 1}, .078125},
};
// clang-format on

const MaterialPreset* Find(const std::string& name)
{
    // Compares names exactly, including case and spaces, and stops at the first match. The result
    // points at the preset itself and not at a copy, so it is valid only as long as the storage
    // behind MaterialPresets().
    for (const MaterialPreset& preset : MaterialPresets())
        if (preset.Name == name)
            return &preset;
    // A null pointer stands for a name that is not in the preset table.
    return nullptr;
}

// Makes one test per published row, so a wrong figure is reported under its material's name and
// the other rows are still checked.
class MaterialPresetTest : public ::testing::TestWithParam<Published> {};

TEST_P(MaterialPresetTest, HasThePublishedValues)
{
    const Published& row = GetParam();
    // Looks up by name and not by position, so a preset in the wrong place fails only the test of
    // the order below and not this one too.
    const MaterialPreset* preset = Find(row.Name);
    // Has to be an ASSERT: it ends the test here, before the null pointer would be dereferenced in
    // the loop.
    ASSERT_NE(preset, nullptr) << row.Name;
    // The fourth component is compared too. It matters for the stones, which are not opaque: Ruby
    // has 0.55 in all three colours.
    for (size_t i = 0; i < 4; ++i) {
        // EXPECT_FLOAT_EQ allows a difference of four units in the last place, so the two copies
        // need not be bit for bit the same but must agree in the printed figures.
        EXPECT_FLOAT_EQ(preset->Face.Ambient[i], row.Ambient[i]) << "ambient " << i;
        EXPECT_FLOAT_EQ(preset->Face.Diffuse[i], row.Diffuse[i]) << "diffuse " << i;
        EXPECT_FLOAT_EQ(preset->Face.Specular[i], row.Specular[i]) << "specular " << i;
    }
    // The course notes print four or five figures of the product.
    EXPECT_NEAR(preset->Face.Shininess, row.ShininessFraction * 128.0, 5e-5 * 128.0);
    // The published rows have no emission, so a preset must carry opaque black, which adds no
    // light of its own.
    EXPECT_EQ(preset->Face.Emission, (Rgba{0.0f, 0.0f, 0.0f, 1.0f}));
}

INSTANTIATE_TEST_SUITE_P(Published, MaterialPresetTest, ::testing::ValuesIn(Table),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             // Spaces are dropped because GoogleTest doesn't accept them in test
                             // names: "Polished bronze" becomes "Polishedbronze". The names must
                             // still differ from each other after that, as they do here.
                             std::erase(name, ' ');
                             return name;
                         });

TEST(MaterialPresets, AreThePublishedOnesInTheTablesOrderEachOnce)
{
    // Has to stop the test when the sizes differ, because the loop indexes both tables with the
    // same i. It also catches a preset that is not in the published table, which the lookup by
    // name can't notice.
    ASSERT_EQ(MaterialPresets().size(), std::size(Table));
    // Holds views and not copies, so the presets' names must outlive the set.
    std::set<std::string_view> names;
    for (size_t i = 0; i < std::size(Table); ++i) {
        EXPECT_EQ(MaterialPresets()[i].Name, Table[i].Name) << i;
        names.insert(MaterialPresets()[i].Name);
    }
    // A set keeps equal names once, so a repeated name would make it smaller than the table.
    EXPECT_EQ(names.size(), std::size(Table));
}

TEST(MaterialPresets, ChosenOneIsTheWholeMaterialOnBothSides)
{
    const MaterialPreset& ruby = *Find("Ruby");
    // Starts from a default material, whose three flags are all on. The preset therefore has to
    // switch each of them off itself.
    const SurfaceMaterial material = WithPreset(SurfaceMaterial{}, ruby);
    EXPECT_FALSE(material.ColorMaterial);
    EXPECT_FALSE(material.SwatchSpecular);
    EXPECT_FALSE(material.SeparateBack);
    EXPECT_EQ(material.Front, ruby.Face);
    // The back face is filled in as well, although SeparateBack is off and MaterialInForce would
    // use the front for it.
    EXPECT_EQ(material.Back, ruby.Face);
    // Neither the swatch nor the track overrides it.
    const SurfaceMaterial drawn = MaterialInForce(material, {0.1f, 0.2f, 0.3f, 1.0f}, 5.0f);
    // The colour and the exponent handed to MaterialInForce differ from Ruby's: 5 against 0.6 x
    // 128 = 76.8. If either control got through to the face, this comparison would fail.
    EXPECT_EQ(drawn.Front, ruby.Face);
    EXPECT_EQ(drawn.Back, ruby.Face);
}

}  // namespace
