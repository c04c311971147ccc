#pragma once

#include "ui/dialogs/Dialogs.h"

#include <memory>

class QTemporaryDir;

// The real dialogs: Qt's message box, colour dialog and file dialogs.
class QtDialogs : public Dialogs {
public:
    // Qt's file dialog keeps its last folder, history and layout in the
    // user's settings; the program keeps nothing between runs, so while this
    // object lives, Qt's user settings go to a folder removed with it.
    QtDialogs();
    ~QtDialogs() override;

    void ShowMessageBox(QWidget* owner, const QString& caption, const QString& text,
                        MessageIcon icon) override;
    void ShowDetailedMessageBox(QWidget* owner, const QString& caption, const QString& text,
                                const QString& detail, MessageIcon icon) override;
    std::optional<uint32_t> ChooseColor(QWidget* owner, uint32_t initial) override;
    std::optional<QString> ChoosePicture(QWidget* owner, const QString& title,
                                         const QString& filter,
                                         const QString& initialDirectory) override;
    std::optional<QString> ChooseFileToSave(QWidget* owner, const QString& title,
                                            const QString& filter,
                                            const QString& proposedPath) override;
    std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& title,
                                            const QString& filter,
                                            const QString& initialDirectory) override;

private:
    std::unique_ptr<QTemporaryDir> settings_;
};

// "Bitmaps (*.bmp)|*.bmp" as Qt's file dialog writes filters: "Bitmaps (*.bmp)".
QStringList QtNameFilters(const QString& filter);
