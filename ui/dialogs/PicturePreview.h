#pragma once

#include <QImage>
#include <QWidget>

class QFileDialog;
class QLabel;

// A thumbnail of a picture file, decoded by the program's own loader so that
// what is previewed is what will load; a file the loader refuses shows the
// loader's message instead, and a thumbnail that cannot be made for want of
// memory "Out of memory.". Large pictures are decoded only in part, one pixel
// in so many, so the preview takes little time and memory whatever the file
// declares.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    void ShowFile(const QString& path);
    QString Caption() const;
    bool HasPicture() const;
    // The thumbnail shown, or a null image.
    QImage Thumbnail() const;

private:
    void ShowPicture(const QString& path);
    void ShowOutOfMemory();

    QLabel* picture_;
    QLabel* caption_;
};

// Puts a preview beside the file list of Qt's own (non-native) file dialog.
void AttachPicturePreview(QFileDialog& dialog);
