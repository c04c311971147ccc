/*
 * Picks a starting folder by trying standard places in the caller's order.
 */
#include "ui/dialogs/DialogFolders.h"

#include <QDir>

QString FirstFolderOf(std::initializer_list<QStandardPaths::StandardLocation> places)
{
    for (const QStandardPaths::StandardLocation place : places) {
        QString folder = QStandardPaths::writableLocation(place);
        // An empty name is ruled out first because QDir takes it as the working directory, which
        // would end the search early.
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    }
    return QDir::currentPath();
}
