#pragma once

#include "ui/Dialogs.h"

// The real dialogs: Qt's message box, colour dialog and file dialog.
class QtDialogs : public Dialogs {
public:
    void ShowMessageBox(QWidget* owner, const QString& caption, const QString& text,
                        MessageIcon icon) override;
    std::optional<uint32_t> ChooseColor(QWidget* owner, uint32_t initial) override;
    std::optional<QString> ChoosePicture(QWidget* owner, const QString& title,
                                         const QString& filter,
                                         const QString& initialDirectory) override;
};

// "Bitmaps (*.bmp)|*.bmp" as Qt's file dialog writes filters: "Bitmaps (*.bmp)".
QStringList QtNameFilters(const QString& filter);
