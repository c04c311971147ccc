/*
 * Turns drags and drops on a watched object into a callback with a local path. The event filter
 * answers drag enter, move and drop itself, judging each by DroppedLocalFile, and hands other
 * events to QObject. An accepted drop queues dropped_ with its own copy of the path.
 */
#include "ui/loading/PictureDrops.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

std::optional<QString> DroppedLocalFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    // Only the first URL counts: a web address followed by a local file is refused.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QString path = urls.constFirst().toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

PictureDropTarget::PictureDropTarget(QObject* target, Dropped dropped)
    : QObject(target), dropped_(std::move(dropped))
{
    // For a QWindow the cast gives null, and the filter alone is installed.
    if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool PictureDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedLocalFile(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Stops the event here even when refused, so the target's own handlers cannot change the
        // answer.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> path = DroppedLocalFile(drop->mimeData());
        if (!path) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Loaded once the drop has been answered: the load may show a modal
        // box, which must not run inside the window system's drag.
        QMetaObject::invokeMethod(
            this, [this, file = *path] { dropped_(file); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
