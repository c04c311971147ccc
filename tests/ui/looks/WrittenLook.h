#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "ui/looks/LookFile.h"

// Writes `look` as a look file at `path`.
inline bool WriteLook(const QString& path, const LookFileContents& look)
{
    QFile out(path);
    const QByteArray text = WriteLookFile(look);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}
