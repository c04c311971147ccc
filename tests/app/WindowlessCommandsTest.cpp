// The program run with --render, --export and refused command lines, as a
// script runs it, with no display: what it writes, what it says on standard
// error in the words of the window's boxes, and its exit status. A failure
// never costs a file that was there.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <QImage>

#include "app/ExitStatus.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before a program is started to read it.
    std::ofstream(path, std::ios::binary) << text;
}

// A look of a single colour on the repository's background.
std::string LookText(const std::string& background = VELLORIA_SOURCE_DIR "/data/bg.dat")
{
    // Tests below edit this text by searching it for "version": 1, for "materialPicture": null and
    // for the last closing brace, so those spellings and the order of the closing braces have to
    // stay. The background path goes in unescaped and must therefore need no JSON escaping.
    return R"({"format": "Velloria look", "version": 1, "material": "Single Color",
        "materialColor": {"red": 220, "green": 120, "blue": 40}, "materialPicture": null,
        "specularColor": {"red": 255, "green": 208, "blue": 96}, "trackPosition": 89,
        "glass": true, "sphere": false, "environmentMapping": false, "view3D": true,
        "backgroundPicture": {"path": ")" +
           background + R"("}})";
}

// Each test gets a new scratch folder with a good look already in it, and changes or replaces that
// look as it needs. The members are set up in the order they are declared: folder needs scratch,
// and look and picture need folder.
class WindowlessCommandsTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    std::filesystem::path folder = scratch.path();
    std::string look = (folder / "look.json").string();
    std::string picture = (folder / "look.png").string();

    void SetUp() override { WriteFile(look, LookText()); }
    ProgramRun Run(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& setting = {}, const std::string& outputFile = {})
    {
        return RunProgram(arguments, scratch.path().string(), setting, outputFile);
    }
};

TEST_F(WindowlessCommandsTest, RenderWritesAPngOfTheSizeAsked)
{
    struct Case {
        std::vector<std::string> size;
        QSize expected;
    };
    // A single number is the width, and the height follows from the default 596 by 472: 256 * 472
    // / 596 is 202.7, which is expected as 203. Rounding down would give 202 and fail.
    for (const Case& row : {Case{{}, QSize(596, 472)}, Case{{"--size", "120x90"}, QSize(120, 90)},
                            Case{{"--size", "256"}, QSize(256, 203)}}) {
        std::vector<std::string> arguments = {"--render", look, "-o", picture};
        arguments.insert(arguments.end(), row.size.begin(), row.size.end());
        const ProgramRun run = Run(arguments);
        ASSERT_EQ(run.status, ExitSuccess) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.output, "");
        QImage written;
        ASSERT_TRUE(written.load(QString::fromStdString(picture), "PNG"));
        EXPECT_EQ(written.size(), row.expected);
        // The slab's colour in the middle of the picture, not an empty frame.
        const QColor middle = written.pixelColor(written.width() / 2, written.height() / 2);
        // The look's material has red 220 and blue 40, a difference of 180. Asking for more than
        // 60 leaves room for the lighting and the glass, while a grey or black middle, with red
        // equal to blue, still fails.
        EXPECT_GT(middle.red(), middle.blue() + 60)
            << "the middle is " << middle.name().toStdString();
    }
}

// A look whose pictures are in the formats the window reads (the samples),
// not only bitmaps, is drawn with them.
TEST_F(WindowlessCommandsTest, PicturesInEveryFormatAreDrawn)
{
    const std::string samples = VELLORIA_SOURCE_DIR "/samples/";
    // Each run writes over the same picture file, so every result is loaded into memory before the
    // next run starts.
    std::vector<QImage> drawn;
    for (const char* name : {"checker.bmp", "uv-grid.png", "wood-grain.jpg", "marble.webp"}) {
        SCOPED_TRACE(name);
        const std::string path = samples + name;
        // The same file is named as material and as background, so one run per format reads it in
        // both places.
        std::string withPicture =
            R"({"format": "Velloria look", "version": 1, "material": "Picture",
            "materialColor": {"red": 220, "green": 120, "blue": 40},
            "materialPicture": {"path": ")";
        withPicture += path;
        withPicture += R"("},
            "specularColor": {"red": 255, "green": 208, "blue": 96}, "trackPosition": 89,
            "glass": false, "sphere": false, "environmentMapping": false, "view3D": true,
            "backgroundPicture": {"path": ")";
        withPicture += path;
        withPicture += R"("}})";
        WriteFile(look, withPicture);
        const ProgramRun run = Run({"--render", look, "-o", picture, "--size", "120x90"});
        ASSERT_EQ(run.status, ExitSuccess) << run.errors;
        EXPECT_EQ(run.errors, "");
        drawn.emplace_back(QString::fromStdString(picture));
        // An image that failed to load is null and would also differ from its neighbour, so it has
        // to be ruled out before the comparison below.
        ASSERT_FALSE(drawn.back().isNull());
    }
    // Each picture shows on the slab and behind it.
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_NE(drawn[i], drawn[i - 1]) << i;
}

TEST_F(WindowlessCommandsTest, TurnChangesThePicture)
{
    ASSERT_EQ(Run({"--render", look, "-o", picture, "--size", "100x80"}).status, ExitSuccess);
    const std::string turned = (folder / "turned.png").string();
    // Only the turn differs between the two runs, and they write to separate files, so a
    // difference in the pictures can come from nothing else on the command line.
    ASSERT_EQ(Run({"--render", look, "-o", turned, "--size", "100x80", "--turn", "60,0"}).status,
              ExitSuccess);
    const QImage still(QString::fromStdString(picture));
    const QImage moved(QString::fromStdString(turned));
    ASSERT_FALSE(still.isNull());
    // Images of different sizes are unequal whatever they show, so the sizes must match for the
    // last check to mean anything.
    ASSERT_EQ(still.size(), moved.size());
    EXPECT_NE(still, moved);
}

// One row of the failure table. The strings are literals and are not owned here. The name becomes
// part of the test's name, so it may hold only letters, digits and underscores.
struct FailureCase {
    const char* name;
    // The look file's text; null for no file.
    const char* lookText;
    // Where the picture goes, from the scratch folder.
    const char* output;
    int status;
    // What standard error says, with LOOK and OUT for the paths.
    const char* errors;
};

// Joins the scratch folder and Run of the fixture with GetParam, which hands the test its row.
class RenderFailureTest : public WindowlessCommandsTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// The search goes on behind the text just put in, so a replacement that itself contains the word
// sought is not replaced again. The word must not be empty: an empty one is found at every
// position and the loop would not end.
std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

TEST_P(RenderFailureTest, SaysWhyAndKeepsTheFileThere)
{
    const FailureCase& row = GetParam();
    // SetUp has already written a good look, so it is removed first; a row with a null lookText
    // then really has no file.
    std::filesystem::remove(look);
    // GOOD stands for LookText(), used by the rows in which only the output is at fault.
    if (row.lookText != nullptr)
        WriteFile(look, std::string(row.lookText) == "GOOD" ? LookText() : row.lookText);
    // Every row gets the same surroundings. With "file" a plain file, file/look.png has a parent
    // that is not a folder; "folder" is an output path already taken by a folder.
    WriteFile(folder / "file", "a file, not a folder");
    std::filesystem::create_directory(folder / "folder");
    const std::string output = (folder / row.output).string();
    // Written for each row, though only the rows whose output is old.png try to replace it.
    WriteFile(folder / "old.png", "the old picture");

    const ProgramRun run = Run({"--render", look, "-o", output});
    EXPECT_EQ(run.status, row.status) << run.errors;
    // The table holds LOOK and OUT because the scratch folder's path is not known until the test
    // runs. The comparison is of the whole text, so any further line on standard error fails it.
    EXPECT_EQ(run.errors, Replaced(Replaced(row.errors, "LOOK", look), "OUT", output) + "\n");
    EXPECT_EQ(run.output, "");
    // Nothing replaced, and no part of a new file left beside the old.
    if (std::string(row.output) == "old.png") {
        EXPECT_EQ(FileText(output), "the old picture");
    }
    if (std::string(row.output) == "folder") {
        // The folder has to be there still, not removed or replaced by a picture.
        EXPECT_TRUE(std::filesystem::is_directory(output));
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

// The first three rows fail on reading the look and the last two on writing the picture, each
// group with its own exit status. In notJson the file is the single byte "{", so the text ends at
// byte 1, the position the message gives. The lambda at the end names each test after its row
// instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Failures, RenderFailureTest,
    ::testing::Values(
        FailureCase{"missing", nullptr, "old.png", ExitLookNotOpened,
                    "The look LOOK was not opened: No such file or directory."},
        FailureCase{"notJson", "{", "old.png", ExitLookNotOpened,
                    "The look LOOK was not opened: \nThe file is not JSON: unterminated object "
                    "at byte 1."},
        FailureCase{"notALook", R"({"format": "something else"})", "old.png", ExitLookNotOpened,
                    "The look LOOK was not opened: \nThe file is not a look: it has no "
                    "\"format\": \"Velloria look\"."},
        FailureCase{"underAFile", "GOOD", "file/look.png", ExitOutputNotWritten,
                    "Not a directory: OUT was not written."},
        FailureCase{"aFolder", "GOOD", "folder", ExitOutputNotWritten,
                    "Is a directory: OUT was not changed."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(WindowlessCommandsTest, ALookWhoseMaterialPictureIsMissingIsNotDrawn)
{
    const std::string gone = (folder / "gone.bmp").string();
    std::string text = LookText();
    const std::string none = R"("materialPicture": null)";
    // The null is swapped for an object with the path. If the text sought were not in the look,
    // find would give npos and replace would throw, so a changed LookText cannot pass unnoticed.
    text.replace(text.find(none), none.size(), R"("materialPicture": {"path": ")" + gone + R"("})");
    WriteFile(look, text);
    const ProgramRun run = Run({"--render", look, "-o", picture});
    EXPECT_EQ(run.status, ExitLookNotOpened);
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // allows more lines to follow it.
    EXPECT_EQ(run.errors.rfind("The look " + look + " was not opened: its material picture " +
                                   gone + " could not be read.\n",
                               0),
              0U)
        << run.errors;
    EXPECT_FALSE(std::filesystem::exists(picture));
    // --export reads the pictures too: the report names them.
    EXPECT_EQ(Run({"--export", "report", look}).status, ExitLookNotOpened);
}

TEST_F(WindowlessCommandsTest, ALookWhoseBackgroundCannotBeReadIsRefusedAfterItsMaterialPicture)
{
    // The material picture is read first and is a picture; the background
    // after it is there but is none.
    const std::string broken = (folder / "broken.bmp").string();
    // The file exists but holds no picture. That matters, because a background that is missing
    // altogether is replaced by the default and the look is still drawn.
    WriteFile(broken, "not a picture");
    std::string text = LookText(broken);
    const std::string none = R"("materialPicture": null)";
    text.replace(text.find(none), none.size(),
                 R"("materialPicture": {"path": ")" VELLORIA_SOURCE_DIR R"(/data/bg.dat"})");
    WriteFile(look, text);
    // The message has to name the background, which shows that the material picture before it was
    // accepted.
    const std::string refused = "The look " + look + " was not opened: its background picture " +
                                broken + " could not be read.\n";
    // Both commands are expected to refuse the look with the same words, although a report draws
    // nothing.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--render", look, "-o", picture},
          std::vector<std::string>{"--export", "report", look}}) {
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.status, ExitLookNotOpened) << arguments[0];
        EXPECT_EQ(run.errors.rfind(refused, 0), 0U) << arguments[0] << ": " << run.errors;
        // Standard output stays empty, so a script does not get the beginning of a report from a
        // look that was refused.
        EXPECT_EQ(run.output, "") << arguments[0];
    }
    EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST_F(WindowlessCommandsTest, ALookWhoseBackgroundIsMissingIsDrawnOnTheDefault)
{
    // The look as SetUp wrote it is drawn first, and its picture is what the second run has to
    // match.
    const ProgramRun whole = Run({"--render", look, "-o", picture});
    ASSERT_EQ(whole.status, ExitSuccess) << whole.errors;
    QImage expected;
    ASSERT_TRUE(expected.load(QString::fromStdString(picture)));

    const std::string gone = (folder / "gone.bmp").string();
    WriteFile(look, LookText(gone));
    // A second file name, so that a run that wrote nothing could not be mistaken for a good one by
    // loading the first picture again.
    const std::string onDefault = (folder / "default.png").string();
    const ProgramRun run = Run({"--render", look, "-o", onDefault});
    // The missing background is reported on standard error, yet the status is success: it is a
    // notice and the picture is still written.
    EXPECT_EQ(run.status, ExitSuccess);
    EXPECT_EQ(run.errors, "The look " + look +
                              " was opened with the default background: its background picture " +
                              gone + " is missing.\n");
    QImage drawn;
    ASSERT_TRUE(drawn.load(QString::fromStdString(onDefault)));
    // The build's program finds the source tree's data/bg.dat, the one the
    // first look names.
    EXPECT_EQ(drawn, expected);
}

TEST_F(WindowlessCommandsTest, WithoutOpenGLNothingIsWritten)
{
    // glvnd finds no EGL driver at all.
    const ProgramRun run = Run({"--render", look, "-o", picture},
                               {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json"});
    // A status of its own, so a script can tell a machine without OpenGL from a bad look or an
    // output that cannot be written.
    EXPECT_EQ(run.status, ExitNoOpenGL);
    EXPECT_EQ(run.errors, "Can't Create A GL Device Context.\n");
    EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST_F(WindowlessCommandsTest, ExportWritesTheTextAndNothingElse)
{
    const ProgramRun run = Run({"--export", "report", look});
    ASSERT_EQ(run.status, ExitSuccess) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The text is compared byte for byte, spelling and double space included, with no newline
    // after the last line. The look's trackPosition of 89 comes out as 39, and its glass and
    // environmentMapping as 1 and 0.
    EXPECT_EQ(run.output,
              "Material properties :\n  r = 220\n  g = 120\n  b = 40\nGL_SHINENESS :  39\n"
              "Specular Color :\n  r = 255\n  g = 208\n  b = 96\nTransparency :1\n"
              "Enviromental mapping :0");
}

// The command line reads a look as the window does, version 2 and all: the
// light of a version 2 look reaches the report's added lines.
TEST_F(WindowlessCommandsTest, ExportOfAVersion2LookCarriesItsLight)
{
    std::string text = LookText();
    // 12 is the length of "version": 1 with its quotes, so exactly that member is replaced.
    text.replace(text.find(R"("version": 1)"), 12, R"("version": 2)");
    // The last brace closes the look itself, the one before it the background. Inserting in front
    // of the last one makes the light a member of the look.
    text.insert(text.rfind('}'), R"(, "light": {"position": [0.5, 0.25, 1, 0],
        "spotDirection": [0, 0, -1], "spotCutoff": 180, "spotExponent": 0,
        "attenuation": [1, 0, 0], "ambient": [0, 0, 0, 1], "diffuse": [0.75, 0.75, 0.25, 1],
        "specular": [1, 1, 1, 1], "globalAmbient": [0.2, 0.2, 0.2, 1], "localViewer": true,
        "twoSided": true})");
    WriteFile(look, text);
    const ProgramRun run = Run({"--export", "report", look});
    ASSERT_EQ(run.status, ExitSuccess) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The lines of a version 1 report come first, unchanged, and the light's lines follow. The
    // position's fourth number is 0, so its other three are given as a direction. The
    // spotDirection, attenuation, globalAmbient and twoSided of the look have no line in the
    // expected text.
    EXPECT_EQ(run.output,
              "Material properties :\n  r = 220\n  g = 120\n  b = 40\nGL_SHINENESS :  39\n"
              "Specular Color :\n  r = 255\n  g = 208\n  b = 96\nTransparency :1\n"
              "Enviromental mapping :0\nLight direction (w = 0) : 0.5, 0.25, 1\n"
              "Spot cut-off : 180\nSpot exponent : 0\nLight ambient : 0, 0, 0, 1\n"
              "Light diffuse : 0.75, 0.75, 0.25, 1\nLight specular : 1, 1, 1, 1\n"
              "Local viewer :1");
}

TEST_F(WindowlessCommandsTest, ExportToAFullDiskFails)
{
    // /dev/full can be opened, but writes to it fail for want of space. The program therefore sees
    // the failure only if it checks the writing itself, up to the last flush.
    const ProgramRun run = Run({"--export", "code", look}, {}, "/dev/full");
    EXPECT_EQ(run.status, ExitOutputNotWritten);
    EXPECT_EQ(run.errors, "The text could not be written: No space left on device.\n");
}

TEST_F(WindowlessCommandsTest, ARefusedCommandLineSaysSoAndDoesNothing)
{
    // In order: an unknown option, a render without -o, an unknown export format and a size of
    // zero. The first list spells out its type so that the compiler can work out the type of the
    // bare lists after it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-reverse"},
          {"--render", look},
          {"--export", "pdf", look},
          {"--render", look, "-o", picture, "--size", "0x0"}}) {
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.status, ExitUsage) << arguments.front();
        EXPECT_EQ(run.output, "");
        // Only the pointer to --help is asked for, so the wording of each refusal can change
        // without breaking this test.
        EXPECT_NE(run.errors.find("--help"), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(picture));
    }
}

TEST_F(WindowlessCommandsTest, HelpAndVersionEndAtOnce)
{
    // Neither command names a look, and both must still succeed. For the help one line of the text
    // is enough, as the rest may grow; the version is compared whole, with its newline.
    const ProgramRun help = Run({"--help"});
    EXPECT_EQ(help.status, ExitSuccess);
    EXPECT_NE(help.output.find("--render <LOOK>"), std::string::npos) << help.output;
    EXPECT_EQ(help.errors, "");
    const ProgramRun version = Run({"--version"});
    EXPECT_EQ(version.status, ExitSuccess);
    EXPECT_EQ(version.output, "Velloria " VELLORIA_VERSION "\n");
}

}  // namespace
