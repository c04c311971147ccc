/*
 * Runs Qt's message box, colour dialog and file dialogs, each blocking its caller until the user
 * closes it; a cancelled choice comes back as nullopt. The constructor redirects Qt's user
 * settings, so the object has to exist before the file dialogs that would read them. The three
 * file choosers each set up a dialog of their own, pass their "description|patterns" filter
 * through QtNameFilters, and leave running it and reading the result to ChosenFile.
 */
#include "ui/dialogs/QtDialogs.h"

#include <cstdio>

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/dialogs/ColorValue.h"
#include "ui/dialogs/PicturePreview.h"

QtDialogs::QtDialogs() : settings_(std::make_unique<QTemporaryDir>())
{
    // Without a temporary folder the settings paths stay as they were, and the dialogs still work.
    if (!settings_->isValid())
        return;
    // Qt keeps a path for each format, and a new path does not reach QSettings objects that
    // already exist.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings_->path());
}

// Defined here because the header only declares QTemporaryDir, and unique_ptr needs the whole type
// to delete it.
QtDialogs::~QtDialogs() = default;

void QtDialogs::ShowMessageBox(QWidget* owner, const QString& caption, const QString& text,
                               MessageIcon icon)
{
    ShowDetailedMessageBox(owner, caption, text, {}, icon);
}

void QtDialogs::ShowDetailedMessageBox(QWidget* owner, const QString& caption, const QString& text,
                                       const QString& detail, MessageIcon icon)
{
    // Also on the standard error stream, where a session log keeps it; the
    // detail on a line of its own, indented.
    QString lines = caption + QStringLiteral(": ") + text.trimmed() + QLatin1Char('\n');
    // The text was trimmed above, so a message ending in a line break leaves no blank line before
    // its detail.
    if (!detail.isEmpty())
        lines += QStringLiteral("  ") + detail + QLatin1Char('\n');
    const QByteArray bytes = lines.toLocal8Bit();
    std::fputs(bytes.constData(), stderr);
    // Flushed before exec() blocks, so the log has the message while the box is still open.
    std::fflush(stderr);

    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setInformativeText(detail);
    switch (icon) {
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

std::optional<uint32_t> QtDialogs::ChooseColor(QWidget* owner, uint32_t initial)
{
    // Cancelling gives an invalid QColor, which keeps it apart from choosing black, a valid colour
    // of value 0.
    const QColor chosen = QColorDialog::getColor(ColorFromValue(initial), owner);
    if (!chosen.isValid())
        return std::nullopt;
    return ValueFromColor(chosen);
}

// Walks the parts two at a time: "Bitmaps|*.bmp;*.dib|All files (*)|*" splits into four and gives
// "Bitmaps (*.bmp *.dib)" and "All files (*)".
QStringList QtNameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A last part without a partner is dropped, so an empty filter, which splits into one empty
    // part, gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the parentheses, so a description that has them is used as it
        // stands and its patterns part is ignored.
        filters << (description.contains(QLatin1Char('('))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

namespace {

// The file a dialog was accepted with, as an absolute native path, or none
// when it was cancelled.
std::optional<QString> ChosenFile(QFileDialog& dialog)
{
    // constFirst() below needs a non-empty list; a dialog accepted without a file counts as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(
        QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

}  // namespace

std::optional<QString> QtDialogs::ChoosePicture(QWidget* owner, const QString& title,
                                                const QString& filter,
                                                const QString& initialDirectory)
{
    QFileDialog dialog(owner, title);
    // Qt's own dialog, because it can show the picture beside the file list.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist: the loader says what is wrong with it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter));
    if (QDir(initialDirectory).exists())
        dialog.setDirectory(initialDirectory);
    // Comes after DontUseNativeDialog, because the preview is added to the grid layout of Qt's own
    // dialog. The dialog is its parent and deletes it.
    AttachPicturePreview(dialog);
    return ChosenFile(dialog);
}

std::optional<QString> QtDialogs::ChooseFileToSave(QWidget* owner, const QString& title,
                                                   const QString& filter,
                                                   const QString& proposedPath)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter));
    const QFileInfo proposed(proposedPath);
    // A bare file name has "." as its folder, so the dialog then opens in the working directory.
    if (proposed.dir().exists())
        dialog.setDirectory(proposed.dir());
    // Only the name is passed, after the folder is set, so a proposal whose folder is missing
    // still offers its name.
    dialog.selectFile(proposed.fileName());
    // A name typed without the extension gets the filter's.
    const QString suffix = proposed.suffix();
    // For "/out/a.bmp" the suffix is "bmp", and typing "b" returns "/out/b.bmp".
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    return ChosenFile(dialog);
}

std::optional<QString> QtDialogs::ChooseFileToOpen(QWidget* owner, const QString& title,
                                                   const QString& filter,
                                                   const QString& initialDirectory)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Unlike ChoosePicture, the dialog itself turns down a name that does not exist.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(QtNameFilters(filter));
    if (QDir(initialDirectory).exists())
        dialog.setDirectory(initialDirectory);
    return ChosenFile(dialog);
}
