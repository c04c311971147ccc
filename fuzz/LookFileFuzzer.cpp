// Feeds arbitrary bytes to the look file's reader, as "Open Look..." does
// once the file is read. Besides the sanitizers' checks: the reader either
// gives a look or says why not, never both; a look it gives has every
// setting in its range and no relative picture path that leaves the look's folder;
// written and read again, it is the same look; and the place each picture is
// read from is the look's folder or below it when the look names it
// relatively, and absolute in any case.

#include <cstdint>

#include <QDir>

#include "ui/looks/LookFile.h"

namespace {

bool InRange(int32_t value, int32_t lowest, int32_t highest)
{
    return value >= lowest && value <= highest;
}

bool Settled(const Look& look)
{
    return (look.MaterialItem == PictureItem || look.MaterialItem == SingleColorItem) &&
           InRange(look.MaterialColor.Red, 0, 255) && InRange(look.MaterialColor.Green, 0, 255) &&
           InRange(look.MaterialColor.Blue, 0, 255) && InRange(look.SpecularColor.Red, 0, 255) &&
           InRange(look.SpecularColor.Green, 0, 255) && InRange(look.SpecularColor.Blue, 0, 255) &&
           InRange(look.TrackPosition, TrackMinimum, TrackMaximum);
}

// A folder that need not exist: where a picture is read from is then
// decided from the names alone.
const QString LookFolder = QStringLiteral("/nonexistent/velloria-fuzz/looks");

// A picture's relative path stays in the look's folder, and the place it is
// read from is absolute, whatever its "path" was.
bool Placed(const std::string& path, const QString& relativePath)
{
    const LookPicture picture{LookPathText(path), relativePath};
    const QString relative = QDir::cleanPath(picture.Relative);
    if (!picture.Relative.isEmpty() &&
        (QDir::isAbsolutePath(relative) || relative == QStringLiteral("..") ||
         relative.startsWith(QStringLiteral("../"))))
        return false;
    return QDir::isAbsolutePath(LookPicturePlace(picture, LookFolder));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LookFileReading reading = ReadLookFile(bytes);
    if (reading.look.has_value() == !reading.error.isEmpty())
        __builtin_trap();
    if (!reading.look)
        return 0;
    const LookFileContents& look = *reading.look;
    if (!Settled(look.Settings) ||
        !Placed(look.Settings.BackgroundFileName, look.BackgroundRelative) ||
        (!look.Settings.PictureFileName.empty() &&
         !Placed(look.Settings.PictureFileName, look.MaterialRelative)))
        __builtin_trap();
    const LookFileReading again = ReadLookFile(WriteLookFile(look));
    if (!again.look || !(*again.look == look))
        __builtin_trap();
    return 0;
}
