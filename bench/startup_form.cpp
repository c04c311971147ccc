// The program's start-up as main.cpp has it, ending at its first frame on
// screen: once the view is exposed and its frame is drawn and finished,
// "shown" is printed and the program quits. Reads data/bg.dat from the
// working directory. startup_timer runs it.

#include <cstdio>

#include "app/GuardedApplication.h"
#include "render/GL.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/form/Unit1.h"
#include "ui/view/ViewSurface.h"

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velloria"));
    // No box can be answered here: any message means the start failed.
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    if (form.StartupFailed() || !dialogs.messages.empty())
        return 1;

    ViewSurface* view = form.PerspectiveSurface;
    const auto draw = view->Exposed;
    bool shown = false;
    view->Exposed = [&] {
        draw();
        if (shown)
            return;
        shown = true;
        glFinish();
        std::puts("shown");
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    form.show();
    const int status = GuardedApplication::exec();
    return shown ? status : 1;
}
