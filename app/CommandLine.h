#pragma once

#include <span>

#include <QCommandLineParser>
#include <QSize>
#include <QString>
#include <QStringList>

// The program's command line: the options, what they ask for, and the help
// and manual texts made from the one option table.
//
//   velloria [LOOK]                       the window, with LOOK opened in it
//   velloria --render LOOK -o OUT.png [--size WxH|N] [--turn DX,DY]
//   velloria --export FORMAT LOOK
//
// Qt's own options (-platform, -reverse, -style and the rest) are refused:
// they are the toolkit's, differ between its versions and platforms, and some
// of them undo the window's design; the environment (QT_QPA_PLATFORM and the
// like) still reaches Qt.

// One option as --help and the manual page show it.
struct ProgramOption {
    QStringList Names;  // the short name first, when there is one
    QString ValueName;  // empty for an option without a value
    QString Description;
};

std::span<const ProgramOption> ProgramOptions();

// The view's size in device pixels in the window at its design size: what
// --render draws when --size is not given.
inline constexpr int DesignViewWidth = 596;
inline constexpr int DesignViewHeight = 472;
// The largest side --size takes.
inline constexpr int LargestPictureSide = 16384;

// What a command line asks for: the window, help, the version, a picture,
// a text, or nothing, as it is refused.
enum class ProgramMode { Window, Help, Version, Render, Export, Refused };

struct CommandLineRequest {
    ProgramMode Mode = ProgramMode::Window;
    // The look to open in the window (empty: none), or to render or export.
    QString Look;
    QString Output;  // --render's picture
    QSize Size{DesignViewWidth, DesignViewHeight};
    int TurnX = 0;  // --turn, in pixels of a mouse drag
    int TurnY = 0;
    QString Format;  // --export's
    QString Error;   // Refused: what is wrong with the command line
};

class ProgramCommandLine {
public:
    ProgramCommandLine();

    // `arguments` as the program was given them, its own name first. Needs
    // no application object.
    CommandLineRequest Read(const QStringList& arguments);

    // --help's text. Needs the application object.
    QString HelpText() const;

private:
    QCommandLineParser parser_;
};

// --size's value: "WxH", or one number N, the largest side of the picture
// (a thumbnailer's size), the other side following the design's view. False
// when the text is neither or a side is out of 1 to LargestPictureSide.
bool ReadPictureSize(const QString& text, QSize& size);

// --turn's value: "DX,DY", a mouse drag's whole pixels across and down.
bool ReadTurn(const QString& text, int& dx, int& dy);
