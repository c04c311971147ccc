/*
 * Picks the startup background from an ordered list of places and words the detail for a failure
 * to show it.
 */
#include "ui/form/StartupBackground.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "ui/dialogs/PictureCaption.h"

std::string StartupBackground::Chosen() const
{
    for (const std::string& place : Places)
        if (QFileInfo(QFile::decodeName(place.c_str())).isFile())
            return place;
    // With no file found the first place is still returned, and an empty string only when the list
    // is empty.
    return Places.empty() ? std::string() : Places.front();
}

QString StartupBackground::PlacesLookedIn() const
{
    QStringList shown;
    for (const std::string& place : Places)
        shown << QDir::cleanPath(QFileInfo(QFile::decodeName(place.c_str())).absoluteFilePath());
    return QStringLiteral("Looked in: ") + shown.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString StartupBackground::Detail(const std::string& error, Refusal reason) const
{
    const QString chosen = QFile::decodeName(Chosen().c_str());
    // A missing file lists the places tried; one that exists but was refused gets the reason
    // instead.
    if (!QFileInfo(chosen).isFile())
        return PlacesLookedIn();
    return RefusalDetail(QFileInfo(chosen).absoluteFilePath(), error, reason);
}
