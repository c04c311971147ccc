// The least a Qt program showing an OpenGL frame does: a QApplication, a
// bare QWindow with the view's pixel format and a QOpenGLContext made
// current on it before it is shown (as the main window does), and on the
// first expose one cleared frame, swapped and finished. Then "shown" is
// printed and it quits. startup_timer runs it beside startup_form.

#include <QApplication>

#include "bench/ClearedFrameWindow.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    bench::ClearedFrameWindow window;
    window.resize(792, 580);
    if (!window.MakeContext())
        return 1;
    window.show();
    return QApplication::exec();
}
