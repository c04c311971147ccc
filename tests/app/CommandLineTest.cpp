// What the command line asks for, and what it refuses, read as the program
// reads it; --help and the manual page come from the same table.
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/CommandLine.h"
#include "app/ExportFormats.h"

namespace {

// The tests give only what follows the program's name, which is put in front here as argv[0] would
// be. Each call reads with a ProgramCommandLine of its own, so nothing carries over from one
// reading to the next.
CommandLineRequest Read(QStringList arguments)
{
    arguments.prepend(QStringLiteral("velloria"));
    ProgramCommandLine commandLine;
    return commandLine.Read(arguments);
}

// One text and what reading it should give. The width and height count only where `taken` is true;
// the zeros of a refused row are not compared with anything.
struct SizeCase {
    const char* text;
    bool taken;
    int width;
    int height;
};

class PictureSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSizeTest, ReadsWxHOrTheLargerSide)
{
    const SizeCase& row = GetParam();
    // No row expects -1 x -1 from a text that is taken, so a size written in spite of a refusal
    // shows up below.
    QSize size(-1, -1);
    EXPECT_EQ(ReadPictureSize(QString::fromLatin1(row.text), size), row.taken) << row.text;
    const QSize expected = row.taken ? QSize(row.width, row.height) : QSize(-1, -1);
    // A refused size changes nothing.
    EXPECT_EQ(size, expected) << row.text;
}

// A lone number becomes the width, and the height follows the view's 596 x 472: 256 * 472 / 596 =
// 202.7, expected as 203, and 128 gives 101.4, expected as 101. The limit is tried from both
// sides, 16384 taken and 16385 refused, and 99999999999 is more than a 32-bit int holds. The
// separator is a small x only, with no sign or space before the number.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSizeTest,
    ::testing::Values(SizeCase{"640x480", true, 640, 480}, SizeCase{"1x1", true, 1, 1},
                      SizeCase{"16384x2", true, 16384, 2},
                      // A thumbnailer's size: the larger side, in the view's shape.
                      SizeCase{"256", true, 256, 203}, SizeCase{"128", true, 128, 101},
                      SizeCase{"596", true, 596, 472}, SizeCase{"1", true, 1, 1},
                      SizeCase{"0x10", false, 0, 0}, SizeCase{"10x0", false, 0, 0},
                      SizeCase{"0", false, 0, 0}, SizeCase{"16385x10", false, 0, 0},
                      SizeCase{"99999999999x1", false, 0, 0}, SizeCase{"-5x5", false, 0, 0},
                      SizeCase{"5X5", false, 0, 0}, SizeCase{"5x5x5", false, 0, 0},
                      SizeCase{" 5x5", false, 0, 0}, SizeCase{"", false, 0, 0},
                      SizeCase{"abc", false, 0, 0}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        // GoogleTest wants names that are unique and made of letters, digits and underscores. The
        // index keeps apart texts that come out alike: "-5x5" and " 5x5" become "12__5x5" and
        // "15__5x5", and the empty text is still "16_".
        std::string name = std::to_string(info.index) + "_";
        for (const char* c = info.param.text; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
        return name;
    });

TEST(TurnTest, ReadsTwoWholeNumbers)
{
    int dx = 7;
    int dy = 7;
    ASSERT_TRUE(ReadTurn(QStringLiteral("40,-30"), dx, dy));
    EXPECT_EQ(dx, 40);
    EXPECT_EQ(dy, -30);
    // Some of these begin with a good number, as "40," does, so a reader that stored it before
    // finding the fault would be caught by the check on dx. It is set back to 7 each time because
    // the reading above left it at 40, which "40" would write again unnoticed.
    for (const char* refused : {"40", "40,", ",3", "1.5,2", "1,2,3", "a,b", "40 30", ""}) {
        dx = 7;
        EXPECT_FALSE(ReadTurn(QString::fromLatin1(refused), dx, dy)) << refused;
        EXPECT_EQ(dx, 7) << refused;
    }
}

TEST(CommandLineTest, NoArgumentsIsTheWindowAsEver)
{
    const CommandLineRequest request = Read({});
    EXPECT_EQ(request.Mode, ProgramMode::Window);
    EXPECT_TRUE(request.Look.isEmpty());
}

TEST(CommandLineTest, ALookOpensInTheWindow)
{
    // The text is only kept as the look's name here; the test needs no such file to exist.
    EXPECT_EQ(Read({QStringLiteral("tiles.json")}).Look, QStringLiteral("tiles.json"));
    // After "--" a look may have a name like an option's.
    const CommandLineRequest dashed = Read({QStringLiteral("--"), QStringLiteral("-reverse")});
    // The same "-reverse" without the "--" is an unknown option, as the refused cases below show.
    EXPECT_EQ(dashed.Mode, ProgramMode::Window);
    EXPECT_EQ(dashed.Look, QStringLiteral("-reverse"));
}

TEST(CommandLineTest, RenderTakesItsLookOutputSizeAndTurn)
{
    // The turn's value starts with a dash and must still be read as the value of --turn, not as an
    // option.
    const CommandLineRequest request =
        Read({QStringLiteral("--render"), QStringLiteral("a.json"), QStringLiteral("-o"),
              QStringLiteral("a.png"), QStringLiteral("--size"), QStringLiteral("320x200"),
              QStringLiteral("--turn"), QStringLiteral("-12,5")});
    // Stops the test here when the mode is wrong, since the other fields would then only add
    // noise; the parser's message says why.
    ASSERT_EQ(request.Mode, ProgramMode::Render) << request.Error.toStdString();
    EXPECT_EQ(request.Look, QStringLiteral("a.json"));
    EXPECT_EQ(request.Output, QStringLiteral("a.png"));
    EXPECT_EQ(request.Size, QSize(320, 200));
    EXPECT_EQ(request.TurnX, -12);
    EXPECT_EQ(request.TurnY, 5);

    // The long name of -o, with size and turn left out: the picture then has the view's design
    // size and the model is not turned.
    const CommandLineRequest plain = Read({QStringLiteral("--render"), QStringLiteral("a.json"),
                                           QStringLiteral("--output"), QStringLiteral("a.png")});
    ASSERT_EQ(plain.Mode, ProgramMode::Render);
    EXPECT_EQ(plain.Size, QSize(DesignViewWidth, DesignViewHeight));
    EXPECT_EQ(plain.TurnX, 0);
    EXPECT_EQ(plain.TurnY, 0);
}

TEST(CommandLineTest, ExportTakesAFormatOfTheTableAndALook)
{
    // Going through the table covers a format added later without a change here.
    for (const ExportFormat& format : ExportFormats()) {
        const CommandLineRequest request =
            Read({QStringLiteral("--export"), format.Name, QStringLiteral("a.json")});
        ASSERT_EQ(request.Mode, ProgramMode::Export) << request.Error.toStdString();
        EXPECT_EQ(request.Format, format.Name);
        EXPECT_EQ(request.Look, QStringLiteral("a.json"));
    }
}

TEST(CommandLineTest, EveryFormatHasANameOfItsOwn)
{
    // A new exporter's name comes from its id: two must not meet in one.
    QStringList names;
    // Each name is compared with those before it and then joins them, so every pair is compared
    // once. A space would make a shell split the name into two arguments.
    for (const ExportFormat& format : ExportFormats()) {
        EXPECT_FALSE(format.Name.isEmpty());
        EXPECT_FALSE(format.Name.contains(QLatin1Char(' '))) << format.Name.toStdString();
        EXPECT_FALSE(names.contains(format.Name)) << format.Name.toStdString();
        names.append(format.Name);
    }
    // QStringList's first() needs a list that is not empty, so the table must hold at least one
    // format. The report leads it, as it leads the list in the message for an unknown format.
    EXPECT_EQ(names.first(), QStringLiteral("report"));
    EXPECT_TRUE(names.contains(QStringLiteral("code")));
    EXPECT_TRUE(names.contains(QStringLiteral("glsl330")));
}

TEST(CommandLineTest, HelpAndVersion)
{
    for (const char* help : {"--help", "-h"})
        EXPECT_EQ(Read({QString::fromLatin1(help)}).Mode, ProgramMode::Help) << help;
    for (const char* version : {"--version", "-v"})
        EXPECT_EQ(Read({QString::fromLatin1(version)}).Mode, ProgramMode::Version) << version;
}

// A command line without the program's name, and the whole message it must be refused with.
struct RefusedCase {
    QStringList arguments;
    const char* error;
};

class RefusedCommandLineTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLineTest, SaysWhatIsWrong)
{
    const RefusedCase& row = GetParam();
    const CommandLineRequest request = Read(row.arguments);
    EXPECT_EQ(request.Mode, ProgramMode::Refused) << row.arguments.join(' ').toStdString();
    // The text is compared in full, so rewording a message means changing its row too.
    EXPECT_EQ(request.Error.toStdString(), row.error);
}

// A word after a single dash is read as one long name, not as a bundle of letters, and a value
// after "=" stays out of the message. An option given by its short name is reported by its long
// one: -o as --output. Too few and too many looks after --export share one message. The last row
// spells out every format in the table's order, so a new exporter changes it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, RefusedCommandLineTest,
    ::testing::Values(
        // Qt's own options are not the program's.
        RefusedCase{{"-reverse"}, "Unknown option 'reverse'."},
        RefusedCase{{"-platform", "xcb"}, "Unknown option 'platform'."},
        RefusedCase{{"-style=fusion", "a.json"}, "Unknown option 'style'."},
        RefusedCase{{"--frobnicate"}, "Unknown option 'frobnicate'."},
        RefusedCase{{"a.json", "b.json"}, "The window opens one look: \"b.json\" is one too many."},
        RefusedCase{{"--render"}, "Missing value after '--render'."},
        RefusedCase{{"--render", "a.json"}, "--render needs -o and the picture to write."},
        RefusedCase{{"--render", "a.json", "-o", "a.png", "b.json"},
                    "--render draws one look: \"b.json\" is one too many."},
        RefusedCase{{"--render", "a.json", "-o", "a.png", "--size", "big"},
                    "--size is \"big\"; it must be WxH or one number, each side 1 to 16384."},
        RefusedCase{{"--render", "a.json", "-o", "a.png", "--turn", "1"},
                    "--turn is \"1\"; it must be DX,DY, two whole numbers."},
        RefusedCase{{"-o", "a.png", "a.json"}, "--output goes with --render."},
        RefusedCase{{"--size", "10x10", "a.json"}, "--size goes with --render."},
        RefusedCase{{"--turn", "1,1"}, "--turn goes with --render."},
        RefusedCase{{"--render", "a.json", "-o", "a.png", "--export", "code"},
                    "--render and --export cannot be given together."},
        RefusedCase{{"--export", "code"}, "--export needs one look after the format."},
        RefusedCase{{"--export", "code", "a.json", "b.json"},
                    "--export needs one look after the format."},
        RefusedCase{{"--export", "pdf", "a.json"},
                    "--export has no format \"pdf\"; it writes report, code, glsl120, glsl330, "
                    "glsles300, threejs, mtl."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
        // The arguments, in the letters and digits a test's name may have.
        std::string name = std::to_string(info.index);
        // isLetterOrNumber also accepts letters beyond ASCII, which a test's name may not have,
        // hence the limit of 128. The dashes, dots and spaces become underscores: "--render" alone
        // is "5__render".
        for (const QChar c : info.param.arguments.join(QLatin1Char(' ')))
            name += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.unicode()) : '_';
        return name;
    });

TEST(CommandLineTest, HelpListsEveryOptionAndFormat)
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are declared before it and outlive it. The name is an array because argv takes char pointers
    // that are not const.
    int argc = 1;
    char name[] = "velloria";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    const QString help = ProgramCommandLine().HelpText();
    for (const ProgramOption& option : ProgramOptions()) {
        for (const QString& name : option.Names) {
            // A name of one letter is shown after one dash and a longer one after two: "o" as
            // "-o", "output" as "--output".
            const QString shown =
                (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            EXPECT_TRUE(help.contains(shown)) << shown.toStdString();
        }
    }
    // The spaces on both sides keep a format's name from being found inside a longer word of the
    // help.
    for (const ExportFormat& format : ExportFormats())
        EXPECT_TRUE(help.contains(QStringLiteral("  ") + format.Name + QLatin1Char(' ')))
            << format.Name.toStdString();
    // Qt's options are refused, so they are not offered either.
    EXPECT_FALSE(help.contains(QStringLiteral("-platform")));
    // Qt's parser adds --help-all along with its own help option, to list Qt's options as well.
    EXPECT_FALSE(help.contains(QStringLiteral("--help-all")));
}

}  // namespace
