/*
 * Puts the manual page together as one string, from top to bottom. The prose, the synopsis and the
 * examples are fixed text with their roff escapes already in place; the texts of the options,
 * formats and exit statuses come from the tables and go through Roff() first. A new option
 * therefore appears under OPTIONS by itself, but in the synopsis only when it is added there by
 * hand. Each piece ends with a line break, as a roff request is recognised only at the start of a
 * line.
 */
#include "app/ManualPage.h"

#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/ExportFormats.h"

namespace {

// Text as roff prints it: a backslash is \e, a hyphen \-, and a line that
// would start with a control character starts with \& first.
std::string Roff(const QString& text)
{
    std::string escaped;
    // Going byte by byte works for UTF-8, as neither character looked for can be part of a longer
    // sequence. "--size" becomes "\-\-size".
    for (const char c : text.toStdString()) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    // Done after the loop, which would otherwise escape this backslash too. Only the start of the
    // text is looked at, so the text must be a single line.
    if (!escaped.empty() && (escaped.front() == '.' || escaped.front() == '\''))
        escaped.insert(0, "\\&");
    return escaped;
}

std::string Roff(const char* text)
{
    return Roff(QString::fromUtf8(text));
}

// For the names o and output with the value OUT.png this gives \fB\-o\fR, \fB\-\-output\fR
// \fIOUT.png\fR: names bold, value italic. The font changes are added outside Roff(), which would
// escape their backslashes.
std::string OptionNames(const ProgramOption& option)
{
    std::string names;
    for (const QString& name : option.Names) {
        if (!names.empty())
            names += "\\fR, ";
        names +=
            "\\fB" + Roff((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    names += "\\fR";
    if (!option.ValueName.isEmpty())
        names += " \\fI" + Roff(option.ValueName) + "\\fR";
    return names;
}

}  // namespace

std::string ManualPage(const std::string& version)
{
    // The version goes between the quotes as given, without Roff(), so it must hold no double
    // quote.
    std::string page = ".TH VELLORIA 1 \"\" \"Velloria " + version + "\" \"User Commands\"\n";
    page += ".SH NAME\n"
            "velloria \\- preview OpenGL fixed\\-function materials\n"
            ".SH SYNOPSIS\n"
            ".B velloria\n"
            ".RI [ LOOK ]\n"
            ".br\n"
            ".B velloria \\-\\-render\n"
            ".I LOOK\n"
            ".B \\-o\n"
            ".I OUT.png\n"
            ".RB [ \\-\\-size\n"
            ".IR WxH | N ]\n"
            ".RB [ \\-\\-turn\n"
            ".IR DX,DY ]\n"
            ".br\n"
            ".B velloria \\-\\-export\n"
            ".I FORMAT LOOK\n"
            ".SH DESCRIPTION\n"
            "Velloria shows an OpenGL fixed\\-function material as it is set up \\(em a picture "
            "used as a texture or a single colour, a specular colour and exponent, a glass look "
            "and sphere\\-map reflection \\(em on a thin slab or a sphere lit by one spotlight, in "
            "front of a tiled background picture.\n"
            ".PP\n"
            "Started with no arguments it opens its window. Given a look file (saved with "
            "File, Save Look...), it opens the window with that look, as File, Open Look... "
            "does; a look that cannot be opened is reported in a box and the window starts as "
            "without it.\n"
            ".PP\n"
            "With \\fB\\-\\-render\\fR or \\fB\\-\\-export\\fR it opens no window and needs no "
            "display: the look is drawn offscreen, or written as text, and what fails is "
            "written to standard error in the words the window's box would show.\n"
            ".SH OPTIONS\n";
    // After .TP the next line is the tag and what follows is the indented text, so the names must
    // stay on one line.
    for (const ProgramOption& option : ProgramOptions())
        page += ".TP\n" + OptionNames(option) + "\n" + Roff(option.Description) + "\n";
    page += ".PP\n"
            "The options of the Qt toolkit, such as \\fB\\-platform\\fR or \\fB\\-reverse\\fR, "
            "are refused; Qt's environment variables still apply.\n"
            ".SH FORMATS\n"
            "What \\fB\\-\\-export\\fR writes:\n";
    for (const ExportFormat& format : ExportFormats())
        page += ".TP\n.B " + Roff(format.Name) + "\n" + Roff(format.Caption) + "\n";
    page += ".SH EXIT STATUS\n";
    // The number itself is the tag: ExitUsage gives ".B 2" with its meaning below.
    for (const ExitStatusMeaning& exit : ExitStatusMeanings)
        page += ".TP\n.B " + std::to_string(int(exit.status)) + "\n" + Roff(exit.meaning) + "\n";
    page += ".SH ENVIRONMENT\n"
            ".TP\n.B QT_QPA_PLATFORM\n"
            "The window system the window is shown on (xcb, wayland); not used by "
            "\\fB\\-\\-render\\fR and \\fB\\-\\-export\\fR.\n"
            ".SH FILES\n"
            ".TP\n.I data/bg.dat\n"
            "The background picture the window starts with, read from the working directory, "
            "else from the installed \\fIshare/velloria/data/bg.dat\\fR.\n"
            ".SH EXAMPLES\n"
            "Draw a look as a 256 pixel wide thumbnail:\n"
            ".PP\n"
            ".RS\n"
            "velloria \\-\\-render tiles.json \\-o tiles.png \\-\\-size 256\n"
            ".RE\n"
            ".PP\n"
            "Write a look's GLSL 3.30 shaders to a file:\n"
            ".PP\n"
            ".RS\n"
            "velloria \\-\\-export glsl330 tiles.json > tiles.glsl\n"
            ".RE\n";
    return page;
}
