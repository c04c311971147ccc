#include <exception>

#include "app/BackgroundPlaces.h"
#include "app/GuardedApplication.h"
#include "app/TerminationSignals.h"
#include "ui/dialogs/QtDialogs.h"
#include "ui/form/Unit1.h"

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velloria"));
    // Lets Wayland desktops match the window to its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.velloria.Velloria"));
    QuitOnTerminationSignals();
    try {
        QtDialogs dialogs;
        TForm1 form(dialogs, {}, BackgroundPlaces(QCoreApplication::applicationDirPath()));
        // The background could not be loaded: its box has been shown.
        if (form.StartupFailed())
            return 1;
        form.show();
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
