// The table the memo's context menu is built from.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/Exporters.h"
#include "model/MaterialCode.h"
#include "model/ShaderCode.h"
#include "model/ThreeJsCode.h"
#include "model/WavefrontText.h"

// Checks the exporter table returned by MemoExporters, first row by row for complete and distinct
// entries, then by identifier against the generators called directly. The first test uses a
// default Look; the second changes two fields, so a row that ignored its argument could be told
// apart.
TEST(ExportersTest, EachHasANameACaptionAndAGeneratorOfItsOwn)
{
    std::set<std::string_view> ids;
    std::set<std::string> texts;
    const Look look;
    for (const Exporter& exporter : MemoExporters()) {
        EXPECT_FALSE(exporter.Id.empty());
        EXPECT_FALSE(exporter.Caption.empty()) << exporter.Id;
        // A group's identifier and caption are either both given or both empty.
        EXPECT_EQ(exporter.GroupId.empty(), exporter.Group.empty()) << exporter.Id;
        EXPECT_TRUE(ids.insert(exporter.Id).second) << "two exporters named " << exporter.Id;
        // Ends the test on null, because the next check calls the generator.
        ASSERT_NE(exporter.Generate, nullptr) << exporter.Id;
        EXPECT_TRUE(texts.insert(exporter.Generate(look)).second)
            << exporter.Id << " gives the text of another exporter";
    }
}

TEST(ExportersTest, CopyTheGeneratorsTexts)
{
    Look look;
    look.MaterialColor.Red = 12;
    look.TrackPosition = 77;
    // An unknown identifier records a failure and returns an empty text, so the remaining rows are
    // still checked.
    const auto text = [&](std::string_view id) {
        for (const Exporter& exporter : MemoExporters())
            if (exporter.Id == id)
                return exporter.Generate(look);
        ADD_FAILURE() << "no exporter " << id;
        return std::string();
    };
    EXPECT_EQ(text("CopyAsCode"), MaterialCodeFragment(look));
    EXPECT_EQ(text("CopyAsGlsl120"), ShaderCodeText(look, ShaderDialect::Glsl120));
    EXPECT_EQ(text("CopyAsGlsl330"), ShaderCodeText(look, ShaderDialect::Glsl330Core));
    EXPECT_EQ(text("CopyAsGlslEs300"), ShaderCodeText(look, ShaderDialect::GlslEs300));
    EXPECT_EQ(text("CopyAsThreeJs"), ThreeJsModuleText(look));
    EXPECT_EQ(text("CopyAsMtl"), MtlTextForCopy(look));
}
