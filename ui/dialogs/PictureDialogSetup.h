#pragma once

#include <QString>

#include "pictures/files/PictureReaders.h"

// The picture dialog's filter, "Description (*.ext ...)|*.ext;..." pairs:
// every picture the readers take first, then bitmaps alone, then all files.
QString PictureDialogFilter(const PictureReaders& readers = ProgramPictureReaders());

// The folder the picture dialog opens in: "/pic" when it exists; otherwise
// the sample pictures when the program runs from its installed or repository
// directory (they lie beside data/); otherwise "/pic" still, which the
// dialog passes over.
QString PictureDialogDirectory();
