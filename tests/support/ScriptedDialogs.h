/*
 * Stands in for the real dialogs without opening a window or waiting for a user. A test queues
 * answers before the code under test asks for them, then reads the records afterwards. Each
 * choosing method first records what it was asked, then takes its answer through Next, so a
 * cancelled dialog is recorded too. Message boxes need no answer and are only recorded.
 */
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/dialogs/Dialogs.h"

// Dialogs answered from a script: each colour, picture or file dialog takes
// the next answer queued for it (a cancel when none is queued), and every
// dialog shown is recorded.
class ScriptedDialogs : public Dialogs {
public:
    struct MessageBoxShown {
        // Only the pointer is kept: the record does not keep the widget alive, so compare it
        // rather than use it once the widget may be gone.
        QWidget* owner;
        QString caption;
        QString text;
        MessageIcon icon;
        // The default lets ShowMessageBox leave this out of its braces; only
        // ShowDetailedMessageBox fills it.
        QString detail = {};  // the line under the message, if any
    };
    struct PictureDialogShown {
        QString title;
        QString filter;
        QString initialDirectory;
    };

    struct FileDialogShown {
        QString title;
        QString filter;
        QString place;  // the proposed path of a save dialog, the folder of an open one
    };

    // Both kinds of message box land here, in the order they were shown.
    std::vector<MessageBoxShown> messages;
    // The initial colour each colour dialog was given, not the one chosen.
    std::vector<uint32_t> colorDialogsOpenedOn;
    std::vector<PictureDialogShown> pictureDialogs;
    // Each kind of dialog has its own queue, so answers need ordering only within a kind. A queued
    // nullopt is a cancel that can come before later answers.
    std::deque<std::optional<uint32_t>> colorAnswers;
    std::deque<std::optional<QString>> pictureAnswers;
    std::vector<FileDialogShown> saveDialogs;
    std::deque<std::optional<QString>> saveAnswers;
    std::vector<FileDialogShown> openDialogs;
    std::deque<std::optional<QString>> openAnswers;

    void ShowMessageBox(QWidget* owner, const QString& caption, const QString& text,
                        MessageIcon icon) override
    {
        messages.push_back({owner, caption, text, icon});
    }
    void ShowDetailedMessageBox(QWidget* owner, const QString& caption, const QString& text,
                                const QString& detail, MessageIcon icon) override
    {
        messages.push_back({owner, caption, text, icon, detail});
    }

    std::optional<uint32_t> ChooseColor(QWidget*, uint32_t initial) override
    {
        colorDialogsOpenedOn.push_back(initial);
        return Next(colorAnswers);
    }

    std::optional<QString> ChoosePicture(QWidget*, const QString& title, const QString& filter,
                                         const QString& initialDirectory) override
    {
        pictureDialogs.push_back({title, filter, initialDirectory});
        return Next(pictureAnswers);
    }

    std::optional<QString> ChooseFileToSave(QWidget*, const QString& title, const QString& filter,
                                            const QString& proposedPath) override
    {
        saveDialogs.push_back({title, filter, proposedPath});
        return Next(saveAnswers);
    }

    std::optional<QString> ChooseFileToOpen(QWidget*, const QString& title, const QString& filter,
                                            const QString& initialDirectory) override
    {
        openDialogs.push_back({title, filter, initialDirectory});
        return Next(openAnswers);
    }

private:
    template <typename T> static std::optional<T> Next(std::deque<std::optional<T>>& answers)
    {
        // Starts empty, which is the cancel an exhausted queue gives. With red, nullopt and blue
        // queued, four calls return red, a cancel, blue and a cancel.
        std::optional<T> answer;
        if (!answers.empty()) {
            // The answer is taken out before pop_front destroys its place in the queue.
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
};
