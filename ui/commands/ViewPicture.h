#pragma once

#include <functional>

#include <QImage>
#include <QString>

class Dialogs;
class QWidget;

// File, "Save Picture..." and "Copy Picture": the view as a picture, read
// back from a frame drawn for it, never grabbed from the screen. Each shows
// an "Error" box when it fails and then changes nothing.
class ViewPicture {
public:
    // `picture` draws the current look and reads that frame back at the
    // view's device-pixel size (null without a view; it may throw
    // std::bad_alloc); `folder` is where this run's first save dialog opens.
    // The boxes are owned by `window`.
    ViewPicture(QWidget& window, Dialogs& dialogs, std::function<QImage()> picture,
                std::function<QString()> folder);

    // Asks for a PNG file, proposing the last one saved, and saves to it.
    void SaveClick();
    // Puts the picture on the clipboard.
    void CopyClick();
    // Writes the picture to `path` as PNG; false after the "Error" box.
    bool Save(const QString& path);

private:
    QWidget& window_;
    Dialogs& dialogs_;
    std::function<QImage()> picture_;
    std::function<QString()> folder_;
    QString lastSaved_;
};
