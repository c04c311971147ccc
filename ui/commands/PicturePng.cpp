#include "ui/commands/PicturePng.h"

#include <QBuffer>
#include <QImageWriter>

#include "ui/commands/SafeSave.h"

QString SavePng(const QImage& picture, const QString& path)
{
    // Encoded whole first: the file is then written through the one way
    // every save goes, which keeps the old file when anything fails.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        return QStringLiteral("The picture could not be saved to %1: %2")
            .arg(path, writer.errorString() + QLatin1Char('.'));
    if (const SafeSaveResult saved = SaveFileSafely(path, encoded); !saved.Ok())
        return SafeSaveFailureMessage(saved, path);
    return {};
}
