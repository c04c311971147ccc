#pragma once

#include <QWidget>

// What the material and light panels share: a tool window that stays beside
// its owner and follows the look live, and that tells when the user lets go
// of a field held with the mouse (a drag through its values), so that the
// changes of one drag are one step to undo.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    PanelWindow(const QString& title, QWidget* owner);

    // Shows the panel, the first time to the right of its owner, and raises
    // it.
    void ShowBesideOwner();

    // Whether the change being made comes while a mouse button is held: a
    // step of a drag.
    static bool Dragging();

signals:
    // A mouse button held on one of the panel's fields was released.
    void DragFinished();

protected:
    // Watches the fields for the release of a held mouse button.
    void WatchFields();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool placed_ = false;
};
