#pragma once

#include <initializer_list>

#include <QStandardPaths>
#include <QString>

// Where a file dialog starts in a run that has not used it yet: the first of
// `places` that is there, else the working directory.
QString FirstFolderOf(std::initializer_list<QStandardPaths::StandardLocation> places);
