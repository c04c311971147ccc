#pragma once

#include <functional>

#include <QWindow>

class QMouseEvent;
class QWheelEvent;

// The native window OpenGL draws on, embedded in the view panel. It gets the
// mouse itself, so it hands the events on; positions are in logical pixels.
class ViewSurface : public QWindow {
    Q_OBJECT
public:
    ViewSurface();

    std::function<void(Qt::MouseButton button, int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseMove;
    std::function<void(Qt::MouseButton button, int x, int y)> MouseUp;
    // The wheel turned by `delta`, eighths of a degree (120 a notch),
    // positive away from the user.
    std::function<void(int delta)> MouseWheel;
    // Called whenever the window system shows part of the surface again.
    std::function<void()> Exposed;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
};
