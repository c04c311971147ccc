/*
 * Lists the files where the starting background may be and hands the list, in order of preference,
 * to a StartupBackground.
 */
#include "app/BackgroundPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::string Place(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(path)).toStdString();
}

bool SameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath() resolves links and ".." and is empty for a path that does not exist, so
    // two missing folders do not count as the same.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

StartupBackground BackgroundPlaces(const QString& executableDirectory)
{
    std::vector<std::string> places = {"data/bg.dat"};
    places.push_back(Place(executableDirectory + QStringLiteral("/../share/velloria/data/bg.dat")));
    if (SameFolder(executableDirectory, QStringLiteral(VELLORIA_BUILD_DIR)))
        places.push_back(Place(QStringLiteral(VELLORIA_SOURCE_DIR "/data/bg.dat")));
    return StartupBackground(std::move(places));
}
