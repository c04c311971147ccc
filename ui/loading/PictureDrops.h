#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

class QMimeData;

// The file a drop brings: its first URL, when that is a local file. Drops of
// anything else (text, web addresses) bring none.
std::optional<QString> DroppedLocalFile(const QMimeData* data);

// Takes picture files dropped on one widget or window: the drag cursor
// refuses anything that is not a local file, and a drop hands the first
// file's path to `dropped` from the event loop, once the drop is answered.
class PictureDropTarget : public QObject {
    Q_OBJECT
public:
    using Dropped = std::function<void(const QString& path)>;

    // Watches `target` (a QWidget, which is made to accept drops, or a
    // QWindow) and is owned by it.
    PictureDropTarget(QObject* target, Dropped dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dropped dropped_;
};
