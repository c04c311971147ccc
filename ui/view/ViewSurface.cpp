/*
 * Turns Qt's mouse, wheel and expose events into calls of the std::function members, each skipped
 * while unset, since calling an empty one would throw std::bad_function_call.
 */
#include "ui/view/ViewSurface.h"

#include <QMouseEvent>
#include <QWheelEvent>

ViewSurface::ViewSurface()
{
    // Set before the native window exists, because the surface type takes effect when that window
    // is created.
    setSurfaceType(QSurface::OpenGLSurface);
    setCursor(Qt::CrossCursor);
}

void ViewSurface::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (MouseDown)
        MouseDown(event->button(), p.x(), p.y());
}

void ViewSurface::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (MouseMove)
        MouseMove(p.x(), p.y());
}

void ViewSurface::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (MouseUp)
        MouseUp(event->button(), p.x(), p.y());
}

void ViewSurface::wheelEvent(QWheelEvent* event)
{
    // Only the vertical wheel moves the camera; a sideways one moves nothing.
    const int delta = event->angleDelta().y();
    if (delta != 0 && MouseWheel) {
        MouseWheel(delta);
        event->accept();
    } else {
        event->ignore();
    }
}

void ViewSurface::exposeEvent(QExposeEvent*)
{
    // Expose events also come when the window goes off screen; isExposed() filters those out.
    if (isExposed() && Exposed)
        Exposed();
}
