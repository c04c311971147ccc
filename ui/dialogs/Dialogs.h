#pragma once

#include <cstdint>
#include <optional>

#include <QDir>
#include <QString>

#include "messages/MessageSink.h"

class QWidget;

// The file a save dialog proposes: the one saved last in this run, else
// `name` in `folder`.
inline QString ProposedFile(const QString& lastSaved, const QString& folder, const char* name)
{
    return lastSaved.isEmpty() ? QDir(folder).filePath(QString::fromLatin1(name)) : lastSaved;
}

// Every modal dialog the window opens goes through here, so tests can answer
// them by script instead of blocking on a real dialog.
class Dialogs : public MessageSink {
public:
    // A modal message box with an OK button. `owner` may be null (no owner).
    virtual void ShowMessageBox(QWidget* owner, const QString& caption, const QString& text,
                                MessageIcon icon) = 0;
    // The same box with `detail` under its message (a message box's
    // informative text): the file and the reason in words. Dialogs that
    // show no detail show the message alone.
    virtual void ShowDetailedMessageBox(QWidget* owner, const QString& caption, const QString& text,
                                        const QString& /*detail*/, MessageIcon icon)
    {
        ShowMessageBox(owner, caption, text, icon);
    }

    // The colour dialog, opening on `initial`. Colours are 0x00BBGGRR.
    // Empty when the user cancels.
    virtual std::optional<uint32_t> ChooseColor(QWidget* owner, uint32_t initial) = 0;

    // The picture-open dialog. `filter` is "Description (*.ext)|*.ext".
    // Returns the full path of the accepted file, which need not exist; empty
    // when the user cancels.
    virtual std::optional<QString> ChoosePicture(QWidget* owner, const QString& title,
                                                 const QString& filter,
                                                 const QString& initialDirectory) = 0;

    // A dialog that chooses a file to write, opening on `proposedPath` (a
    // folder and a file name). Returns the full path of the accepted file;
    // empty when the user cancels. Asking before replacing a file is the
    // dialog's own work.
    virtual std::optional<QString> ChooseFileToSave(QWidget* owner, const QString& title,
                                                    const QString& filter,
                                                    const QString& proposedPath) = 0;

    // A dialog that chooses an existing file to read, opening in
    // `initialDirectory`. Empty when the user cancels.
    virtual std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& title,
                                                    const QString& filter,
                                                    const QString& initialDirectory) = 0;

    // Messages of the OpenGL view have no owner window.
    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override
    {
        ShowMessageBox(nullptr, QString::fromUtf8(caption.data(), qsizetype(caption.size())),
                       QString::fromUtf8(text.data(), qsizetype(text.size())), icon);
    }
};
