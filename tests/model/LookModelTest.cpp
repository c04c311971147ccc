// The look's model as the report and the copied code name it: nothing for
// the slab and the sphere, so that their texts stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/Look.h"
#include "model/MaterialCode.h"
#include "model/MaterialReport.h"
#include "model/ShaderCode.h"

namespace {

// Each row feeds both parameterized tests. Model and Sphere make the look, and ReportLine and
// Comment are the texts that look has to add. An empty string means that the text must come out
// equal to that of the look without a model.
struct ModelRow {
    const char* Name;
    LookModel Model;
    bool Sphere;
    const char* ReportLine;  // "" for none
    const char* Comment;     // what the copied code says, "" for nothing
};

const std::vector<ModelRow>& ModelRows()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const std::vector<ModelRow> rows = {
        {"slab", {}, false, "", ""},
        {"sphere", {}, true, "", ""},
        {"cube", LookModel::BuiltIn(BuiltInShape::Cube), false, "Model :Cube",
         "Copied with the model: Cube."},
        {"teapot", LookModel::BuiltIn(BuiltInShape::Teapot), false, "Model :Teapot",
         "Copied with the model: Teapot."},
        {"model file", LookModel::File("/home/ana/models/vase.obj"), false, "Model :vase.obj",
         "Copied with the model: vase.obj."},
        // A name that could end the comment or that a compiler may refuse.
        {"strange file name", LookModel::File("/m/a\n*b\xC3\xA9.obj"), false,
         "Model :a\n*b\xC3\xA9.obj", "Copied with the model: a?*b??.obj."},
    };
    return rows;
}

class LookModelTest : public ::testing::TestWithParam<ModelRow> {
protected:
    // Differs from Without() in Model alone. SphereMode is set the same way in both, so a
    // difference between their texts can come only from the model.
    Look WithModel() const
    {
        Look look;
        look.Model = GetParam().Model;
        look.SphereMode = GetParam().Sphere;
        return look;
    }
    Look Without() const
    {
        Look look;
        look.SphereMode = GetParam().Sphere;
        return look;
    }
};

TEST_P(LookModelTest, ReportAddsOneLineForAModelOfItsOwn)
{
    // The expected report is derived from the plain look's own report, so this test doesn't pin
    // the other lines' wording, only that they stay and where the new one goes.
    const std::vector<std::string> design = MaterialReportLines(Without());
    const std::vector<std::string> report = MaterialReportLines(WithModel());
    std::vector<std::string> expected = design;
    if (*GetParam().ReportLine != '\0')
        // After the design's own lines, which stay as they were.
        expected.insert(std::find_if(expected.begin(), expected.end(),
                                     [](const std::string& line) {
                                         // The prefix has to be spelt as the report spells it,
                                         // because the new line's place is counted from the line
                                         // found here. It leaves out the value, so it matches with
                                         // the mapping on or off.
                                         return line.starts_with("Enviromental mapping :");
                                     }) +
                            1,
                        GetParam().ReportLine);
    EXPECT_EQ(report, expected);
}

TEST_P(LookModelTest, CopiedCodeSaysWhichModelInAComment)
{
    const Look look = WithModel();
    const std::string comment = GetParam().Comment;
    // Checks the bare sentence first, since both kinds of copied code below wrap the same sentence
    // in comment marks of their own.
    EXPECT_EQ(CopiedWithModelText(look.Model), comment);
    const std::string code = MaterialCodeFragment(look);
    const std::string plain = MaterialCodeFragment(Without());
    EXPECT_EQ(code, comment.empty() ? plain : "/* " + comment + " */\n" + plain);
    for (const ShaderDialect dialect :
         {ShaderDialect::Glsl120, ShaderDialect::Glsl330Core, ShaderDialect::GlslEs300}) {
        const std::string shader = ShaderCodeText(look, dialect);
        std::string expected = ShaderCodeText(Without(), dialect);
        // After the first #version line, which must come first.
        if (!comment.empty())
            expected.insert(expected.find('\n') + 1, "// " + comment + "\n");
        // The dialect's number is printed because the three dialects share one test, and a failure
        // would otherwise not tell which one differed.
        EXPECT_EQ(shader, expected) << int(dialect);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, LookModelTest, ::testing::ValuesIn(ModelRows()),
                         [](const auto& info) {
                             // GoogleTest doesn't accept spaces in the names of parameterized
                             // tests, so "model file" becomes "model_file".
                             std::string name = info.param.Name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(LookModelNames, BuiltInShapesAreFoundByTheirNames)
{
    // Goes from shape to name and back, so two shapes sharing a name would fail here for at least
    // one of them.
    for (const BuiltInShape shape : BuiltInShapes) {
        EXPECT_EQ(BuiltInShapeNamed(std::string(BuiltInShapeName(shape))), shape);
        EXPECT_EQ(LookModelName(LookModel::BuiltIn(shape)), BuiltInShapeName(shape));
    }
    // The lookup minds upper and lower case. Neither "Slab" nor an empty name is a built-in shape,
    // so both must give nothing rather than some default shape.
    EXPECT_EQ(BuiltInShapeNamed("cube"), std::nullopt);
    EXPECT_EQ(BuiltInShapeNamed("Slab"), std::nullopt);
    EXPECT_EQ(BuiltInShapeNamed(""), std::nullopt);
}

}  // namespace
