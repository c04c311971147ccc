// A Qt program with the main window's widget stack and nothing of its own: a
// QMainWindow in the window's font with a menu bar ("File" with its five
// items, "About"), and a native OpenGL surface of the view's size and pixel
// format embedded in a panel, its QOpenGLContext made current before the
// window is shown (as the main window does). On the surface's first expose
// one cleared frame is swapped and finished, "shown" is printed and it
// quits. startup_timer runs it beside startup_form.

#include <QApplication>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "bench/ClearedFrameWindow.h"

// The view's size and place in the main window.
constexpr int ViewWidth = 596;
constexpr int ViewHeight = 472;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(11);
    window.setFont(font);

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    for (const char* item :
         {"&Open Look...", "&Save Look...", "Save &Picture...", "&Copy Picture", "&Exit"})
        file->addAction(QString::fromLatin1(item));
    window.menuBar()->addAction(QStringLiteral("About"));

    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    window.resize(792, 560 + window.menuBar()->sizeHint().height());
    auto* panel = new QFrame(client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    panel->setGeometry(185, 41, ViewWidth + 4, ViewHeight + 4);
    auto* surface = new bench::ClearedFrameWindow;
    QWidget* container = QWidget::createWindowContainer(surface, panel);
    container->setGeometry(panel->contentsRect());
    surface->resize(container->size());
    if (!surface->MakeContext())
        return 1;
    window.show();
    return QApplication::exec();
}
