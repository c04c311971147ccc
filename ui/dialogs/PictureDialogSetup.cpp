/*
 * Builds a picture dialog's filter string from the extensions the readers name, and picks its
 * starting folder from what exists on disk at the time of the call.
 */
#include "ui/dialogs/PictureDialogSetup.h"

#include <QDir>
#include <QStringList>

namespace {

const char* const PictureDirectory = "/pic";
const char* const SampleDirectory = "samples";

}  // namespace

QString PictureDialogFilter(const PictureReaders& readers)
{
    QStringList patterns;
    for (const auto& reader : readers.All()) {
        for (const std::string_view extension : reader->FileExtensions()) {
            const QString pattern =
                QStringLiteral("*.") +
                QString::fromLatin1(extension.data(), qsizetype(extension.size()));
            // Readers may share an extension; it is listed once, at its first place.
            if (!patterns.contains(pattern))
                patterns << pattern;
        }
    }
    // With png and bmp this gives "Pictures (*.png *.bmp)|*.png;*.bmp|": spaces in the
    // description, semicolons in the patterns. With no extensions the pair is left out whole.
    QString filter;
    if (!patterns.isEmpty()) {
        filter += QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) +
                  QStringLiteral(")|") + patterns.join(QLatin1Char(';')) + QLatin1Char('|');
    }
    return filter + QStringLiteral("Bitmaps (*.bmp)|*.bmp|All files (*)|*");
}

QString PictureDialogDirectory()
{
    QString pictures = QString::fromLatin1(PictureDirectory);
    if (QDir(pictures).exists())
        return pictures;
    // The program's own directory is its working directory: the repository
    // root for `make run`, share/velloria for the installed launcher.
    const QDir here = QDir::current();
    // Both are required, as a folder named samples could lie in any working directory.
    if (here.exists(QStringLiteral("data/bg.dat")) &&
        here.exists(QString::fromLatin1(SampleDirectory)))
        return here.absoluteFilePath(QString::fromLatin1(SampleDirectory));
    return pictures;
}
