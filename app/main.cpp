#include <cstdio>
#include <exception>

#include <QCoreApplication>

#include "app/BackgroundPlaces.h"
#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/GuardedApplication.h"
#include "app/TerminationSignals.h"
#include "app/WindowStart.h"
#include "app/WindowlessCommands.h"
#include "codecs/qt/QtPictureReaders.h"
#include "ui/dialogs/QtDialogs.h"
#include "ui/form/Unit1.h"

namespace {

void SetNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("Velloria"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLORIA_VERSION));
}

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int RunWindow(int& argc, char** argv, const QString& look)
{
    GuardedApplication application(argc, argv);
    SetNames();
    // Lets Wayland desktops match the window to its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.velloria.Velloria"));
    QuitOnTerminationSignals();
    try {
        QtDialogs dialogs;
        TForm1 form(dialogs, {}, BackgroundPlaces(QCoreApplication::applicationDirPath()));
        // The background could not be loaded: its box has been shown.
        if (form.StartupFailed())
            return 1;
        ShowWindowWithLook(form, look);
        // A signal taken during start-up ended the loops that ran then, not
        // the one about to start.
        if (TerminationSignal() != 0)
            return 128 + TerminationSignal();
        return GuardedApplication::exec();
    } catch (const std::exception& error) {
        // Start-up could not go on.
        ShowExceptionDialog(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}

// Help, version, a refused command line, --render and --export: no window,
// no box and no window system.
int RunWithoutWindow(int& argc, char** argv, const ProgramCommandLine& commandLine,
                     const CommandLineRequest& request)
{
    const QCoreApplication application(argc, argv);
    SetNames();
    switch (request.Mode) {
    case ProgramMode::Help:
        Print(stdout, commandLine.HelpText());
        return ExitSuccess;
    case ProgramMode::Version:
        Print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return ExitSuccess;
    case ProgramMode::Render:
        // A look's pictures are read as the window reads them, in every
        // format it takes, not only as bitmaps.
        RegisterQtPictureReaders();
        return RenderLookPicture(request, stderr);
    case ProgramMode::Export:
        RegisterQtPictureReaders();
        return ExportLookText(request, stdout, stderr);
    case ProgramMode::Refused:
    case ProgramMode::Window:
        break;
    }
    Print(stderr, QStringLiteral("%1\nTry \"%2 --help\" for the options.\n")
                      .arg(request.Error, QString::fromLocal8Bit(argv[0])));
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    ProgramCommandLine commandLine;
    const CommandLineRequest request = commandLine.Read(arguments);
    // Qt is given the program's name alone: its own options have been
    // refused, and a look whose name looks like one of them stays a look.
    int qtArgc = 1;
    if (request.Mode == ProgramMode::Window)
        return RunWindow(qtArgc, argv, request.Look);
    return RunWithoutWindow(qtArgc, argv, commandLine, request);
}
