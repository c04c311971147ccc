#pragma once

#include <QWidget>

#include "render/RgbImage.h"

class QFileDialog;
class QLabel;

// The picture as a Qt image, top row first.
QImage ImageFromRgb(const RgbImage& image);

// A thumbnail of a picture file, decoded by the program's own loader so that
// what is previewed is what will load; a file the loader refuses shows the
// loader's message instead.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    void ShowFile(const QString& path);
    QString Caption() const;
    bool HasPicture() const;

private:
    QLabel* picture_;
    QLabel* caption_;
};

// Puts a preview beside the file list of Qt's own (non-native) file dialog.
void AttachPicturePreview(QFileDialog& dialog);
