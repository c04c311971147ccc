/*
 * Turns the program's arguments into one CommandLineRequest and writes the --help text. The
 * Options table fills the parser in ProgramCommandLine's constructor, and ProgramOptions() lends
 * the same rows to others. Read() lets the parser split the arguments, then checks which options
 * go together and reads their values with ReadPictureSize() and ReadTurn(); its first objection
 * ends the reading. HelpText() adds the export formats and exit statuses, taken from their own
 * tables, to the parser's text.
 */
#include "app/CommandLine.h"

#include <array>
#include <cmath>

#include <QCoreApplication>
#include <QRegularExpression>

#include "app/ExitStatus.h"
#include "app/ExportFormats.h"

namespace {

// The width --help's lines keep to, as Qt's option lines do.
constexpr qsizetype HelpWidth = 79;

// A row added here reaches the parser and whoever walks ProgramOptions(), but does nothing until
// Read() asks for it by name. The placeholders of --size are filled from the header's constants,
// so its text follows the limits ReadPictureSize() applies.
const std::array Options = {
    ProgramOption{{QStringLiteral("h"), QStringLiteral("help")},
                  {},
                  QStringLiteral("Shows this help and ends.")},
    ProgramOption{{QStringLiteral("v"), QStringLiteral("version")},
                  {},
                  QStringLiteral("Shows the program's version and ends.")},
    ProgramOption{{QStringLiteral("render")},
                  QStringLiteral("LOOK"),
                  QStringLiteral("Draws LOOK without a window or a display and saves it as the "
                                 "PNG picture -o names, the picture \"Save Picture...\" saves "
                                 "for a view of that size.")},
    ProgramOption{{QStringLiteral("o"), QStringLiteral("output")},
                  QStringLiteral("OUT.png"),
                  QStringLiteral("The picture --render writes. A file already there is "
                                 "replaced only once the new one is whole.")},
    ProgramOption{{QStringLiteral("size")},
                  QStringLiteral("WxH"),
                  QStringLiteral("The size of the picture --render draws, in pixels: WxH, or "
                                 "one number N for a picture whose larger side is N and whose "
                                 "shape is the window's view (a thumbnailer's size). Sides are "
                                 "1 to %1; without it, the view of the window at its design "
                                 "size, %2x%3.")
                      .arg(LargestPictureSide)
                      .arg(DesignViewWidth)
                      .arg(DesignViewHeight)},
    ProgramOption{{QStringLiteral("turn")},
                  QStringLiteral("DX,DY"),
                  QStringLiteral("Turns the model for --render as a drag of the mouse by DX "
                                 "pixels to the right and DY down turns it in the window, half "
                                 "a degree a pixel.")},
    ProgramOption{{QStringLiteral("export")},
                  QStringLiteral("FORMAT"),
                  QStringLiteral("Writes the text of the look given after it to standard "
                                 "output, exactly as the window copies it; FORMAT is one of "
                                 "those listed below.")},
};

// Any of an option's names will do: "output" is also set by -o.
bool Has(const QCommandLineParser& parser, const char* name)
{
    return parser.isSet(QString::fromLatin1(name));
}

QString Value(const QCommandLineParser& parser, const char* name)
{
    return parser.value(QString::fromLatin1(name));
}

// Starts from a new request, so nothing Read() had filled in before the objection, such as Look or
// Output, reaches the caller.
CommandLineRequest Refused(const QString& error)
{
    CommandLineRequest request;
    request.Mode = ProgramMode::Refused;
    request.Error = error;
    return request;
}

}  // namespace

std::span<const ProgramOption> ProgramOptions()
{
    return Options;
}

ProgramCommandLine::ProgramCommandLine()
{
    // "-reverse" is the option "reverse", refused as such, rather than
    // seven one-letter options.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(
        QStringLiteral("Previews an OpenGL fixed-function material on a slab or a sphere; draws "
                       "a saved look as a picture or writes it as code, without a window."));
    for (const ProgramOption& option : Options)
        parser_.addOption(QCommandLineOption(option.Names, option.Description, option.ValueName));
    // This only describes the argument for the help text; the parser accepts any number of them,
    // and Read() does the counting.
    parser_.addPositionalArgument(QStringLiteral("LOOK"),
                                  QStringLiteral("A look file to open in the window."),
                                  QStringLiteral("[LOOK]"));
}

CommandLineRequest ProgramCommandLine::Read(const QStringList& arguments)
{
    // parse() only reports a failure, such as an unknown option or a missing value, where
    // process() would print it and end the program itself.
    if (!parser_.parse(arguments))
        return Refused(parser_.errorText());
    const QStringList looks = parser_.positionalArguments();
    CommandLineRequest request;
    // Help, and then the version, win over the checks below, so "--help --size 0" shows the help
    // and the size is not looked at.
    if (Has(parser_, "help")) {
        request.Mode = ProgramMode::Help;
        return request;
    }
    if (Has(parser_, "version")) {
        request.Mode = ProgramMode::Version;
        return request;
    }
    const bool render = Has(parser_, "render");
    const bool exporting = Has(parser_, "export");
    if (render && exporting)
        return Refused(QStringLiteral("--render and --export cannot be given together."));
    // These three would have no effect without a picture, so they are refused for the window and
    // for --export alike.
    if (!render) {
        for (const char* name : {"output", "size", "turn"}) {
            if (Has(parser_, name))
                return Refused(QStringLiteral("--%1 goes with --render.").arg(QLatin1String(name)));
        }
    }

    if (render) {
        request.Mode = ProgramMode::Render;
        request.Look = Value(parser_, "render");
        // LOOK is the value of --render itself, so an argument left over is a second look: in
        // "--render a.json b.json -o c.png" it is b.json.
        if (!looks.isEmpty())
            return Refused(QStringLiteral("--render draws one look: \"%1\" is one too many.")
                               .arg(looks.first()));
        if (!Has(parser_, "output"))
            return Refused(QStringLiteral("--render needs -o and the picture to write."));
        request.Output = Value(parser_, "output");
        if (Has(parser_, "size") && !ReadPictureSize(Value(parser_, "size"), request.Size))
            return Refused(
                QStringLiteral("--size is \"%1\"; it must be WxH or one number, each side 1 to %2.")
                    .arg(Value(parser_, "size"))
                    .arg(LargestPictureSide));
        if (Has(parser_, "turn") && !ReadTurn(Value(parser_, "turn"), request.TurnX, request.TurnY))
            return Refused(QStringLiteral("--turn is \"%1\"; it must be DX,DY, two whole numbers.")
                               .arg(Value(parser_, "turn")));
    } else if (exporting) {
        request.Mode = ProgramMode::Export;
        request.Format = Value(parser_, "export");
        bool known = false;
        QStringList names;
        // One pass both looks for the format and gathers the names for the message. The comparison
        // heeds case: "GLSL120" is not "glsl120".
        for (const ExportFormat& format : ExportFormats()) {
            known = known || format.Name == request.Format;
            names.append(format.Name);
        }
        if (!known)
            return Refused(QStringLiteral("--export has no format \"%1\"; it writes %2.")
                               .arg(request.Format, names.join(QStringLiteral(", "))));
        if (looks.size() != 1)
            return Refused(QStringLiteral("--export needs one look after the format."));
        request.Look = looks.first();
    } else {
        if (looks.size() > 1)
            return Refused(QStringLiteral("The window opens one look: \"%1\" is one too many.")
                               .arg(looks.at(1)));
        if (!looks.isEmpty())
            request.Look = looks.first();
    }
    return request;
}

QString ProgramCommandLine::HelpText() const
{
    QString text = parser_.helpText();
    text += QStringLiteral("\nFormats of --export:\n");
    // The negative width pads names on the right to ten characters, which lines up the captions:
    // "report" gets four spaces more.
    for (const ExportFormat& format : ExportFormats())
        text += QStringLiteral("  %1  %2\n").arg(format.Name, -10).arg(format.Caption);
    text += QStringLiteral("\nExit status:\n");
    for (const ExitStatusMeaning& exit : ExitStatusMeanings) {
        // Wrapped as the options are, under the text's own start.
        const QString indent(5, QLatin1Char(' '));
        // Two spaces, a one-digit status and two more make five characters, the indent's length. A
        // line no longer than the indent therefore holds no word yet: it gets no space before the
        // next word and is not broken, even when that word is too long by itself.
        QString line = QStringLiteral("  %1  ").arg(int(exit.status));
        for (const QString& word : QString::fromUtf8(exit.meaning).split(QLatin1Char(' '))) {
            // The 1 is the space before the word: after 74 characters a word of four letters still
            // fits, 74 + 1 + 4 = 79, and one of five starts a new line.
            if (line.size() + 1 + word.size() > HelpWidth && line.size() > indent.size()) {
                text += line + QLatin1Char('\n');
                line = indent;
            } else if (line.size() > indent.size()) {
                line += QLatin1Char(' ');
            }
            line += word;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

bool ReadPictureSize(const QString& text, QSize& size)
{
    // Nine digits at most keep toInt() from overflowing, as 999999999 is below the largest int;
    // signs, spaces and a capital X do not match.
    static const QRegularExpression Both(QStringLiteral("^([0-9]{1,9})x([0-9]{1,9})$"));
    static const QRegularExpression One(QStringLiteral("^[0-9]{1,9}$"));
    const auto inRange = [](int side) { return side >= 1 && side <= LargestPictureSide; };
    if (const QRegularExpressionMatch both = Both.match(text); both.hasMatch()) {
        const QSize read(both.captured(1).toInt(), both.captured(2).toInt());
        // `size` is still untouched here, so a refused text leaves the caller's value as it was.
        if (!inRange(read.width()) || !inRange(read.height()))
            return false;
        size = read;
        return true;
    }
    if (!One.match(text).hasMatch())
        return false;
    const int largest = text.toInt();
    if (!inRange(largest))
        return false;
    // The view is wider than high: N is its width.
    const int height =
        std::max(1, int(std::lround(double(largest) * DesignViewHeight / double(DesignViewWidth))));
    // For N = 256 the height is 256 * 472 / 596 = 202.7, rounded to 203; for 596 it is 472. It
    // cannot exceed N, so it needs no range check of its own.
    size = QSize(largest, height);
    return true;
}

bool ReadTurn(const QString& text, int& dx, int& dy)
{
    // Both numbers are required and may be negative: "-90,45" gives dx = -90 and dy = 45, while
    // "+90,45" and "90, 45" do not match. Six digits each stay within an int.
    static const QRegularExpression Turn(QStringLiteral("^(-?[0-9]{1,6}),(-?[0-9]{1,6})$"));
    const QRegularExpressionMatch match = Turn.match(text);
    if (!match.hasMatch())
        return false;
    dx = match.captured(1).toInt();
    dy = match.captured(2).toInt();
    return true;
}
