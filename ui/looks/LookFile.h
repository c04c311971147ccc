#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "model/Look.h"
#include "model/MaterialItem.h"

// A look file keeps every setting of the editor as a small JSON document, so
// that a look can be put away and opened again; docs/look-file.md describes
// it. Reading and writing the file's text here are pure: no window, no file
// system; only LookPicturePlace looks at the disk.

// The versions this program reads. Version 2 is version 1 with optional
// members for the whole material, the light and the model the look is drawn
// on (a built-in shape's name, or a model file named as the pictures are);
// a look that sets nothing
// beyond version 1 is written as version 1, so that the files a previous
// program reads stay readable there.
inline constexpr int LookFileVersion = 1;
inline constexpr int LookFileLatestVersion = 2;
// The "format" member that tells a look from other JSON.
inline constexpr char LookFileFormat[] = "Velloria look";

// A picture a look names: where it was when the look was saved, and, when it
// lay in the look file's folder or below it, its path from that folder, so a
// folder moved with its look and pictures still opens.
struct LookPicture {
    QString Path;      // absolute
    QString Relative;  // empty when the picture lay elsewhere
    bool operator==(const LookPicture&) const = default;
};

// A look as its file keeps it: the settings, whose picture names are the
// paths the file gives, and, for each picture, its path from the look's
// folder when the file gives one.
struct LookFileContents {
    Look Settings;
    QString MaterialRelative;  // empty when the file gives none
    QString BackgroundRelative;
    // The background is the default one, which is wherever the program that
    // opens the look finds it ("default": true beside the path, which a
    // program that does not know the member still opens).
    bool BackgroundIsDefault = false;
    // The model file's path from the look's folder, as for the pictures.
    QString ModelRelative;
    bool operator==(const LookFileContents&) const = default;
};

// The look as a look file, in UTF-8.
QByteArray WriteLookFile(const LookFileContents& look);

// A look file read: the look, or the message saying why the file was refused
// (not JSON, not a look, an unknown version, a setting missing, of the wrong
// kind or out of range, a relative picture or model path that leads out of
// the look's folder, a model given with the sphere).
struct LookFileReading {
    std::optional<LookFileContents> look;
    QString error;
};
LookFileReading ReadLookFile(const QByteArray& bytes);

// The picture at `picturePath` (absolute) as a look saved in `lookDirectory`
// (absolute) names it.
LookPicture LookPictureAt(const QString& picturePath, const QString& lookDirectory);

// Where to read a picture a look names, for a look file now in
// `lookDirectory`: from beside the look when the look names it so and a file
// is there, else where it was when the look was saved; a path that is not
// absolute is taken from `lookDirectory`.
QString LookPicturePlace(const LookPicture& picture, const QString& lookDirectory);

// The look `look` as a look file saved in `lookDirectory` (absolute) keeps
// it: its pictures and its model file named from that folder where they lie
// in it or below it,
// and its background as the default one when it is `defaultBackground`.
LookFileContents LookFileFor(const Look& look, const QString& lookDirectory,
                             const std::string& defaultBackground);

// The look a look file now in `lookDirectory` gives, its pictures and its
// model file where LookPicturePlace finds them, and the default background
// `defaultBackground` where the file names the default.
Look LookFromFile(const LookFileContents& file, const QString& lookDirectory,
                  const std::string& defaultBackground);

// A picture's path as a look keeps it, and as the file and Qt name it.
inline QString LookPathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string LookPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
