#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "model/Look.h"

class Dialogs;
class PictureLoads;
class QWidget;

// File, "Save Look..." and "Open Look...", and showing a look whole: every
// setting of the editor in a look file (LookFile.h), and a look shown with
// its pictures or not at all. A look's file is read at once; its pictures
// load off the GUI thread into slots of their own (PictureLoads::LoadStaged)
// while the window goes on showing the look it had, and the look is shown
// in one step once both are in. Esc, a newer look or picture, or a picture
// that cannot be read drop the waiting look and change nothing. Every call
// is made on the GUI thread.
class LookCommands {
public:
    // What showing a look changes of the window: the look it shows, whether
    // the first choice of "Picture" is still to open the picture dialog,
    // setting the controls to a look, and drawing the view.
    struct Shown {
        Look& Settings;
        bool& FirstPictureChoice;
        std::function<void(const Look&)> ShowOnControls;
        std::function<void()> Draw;
        // Whether the view has the mesh of the look's model, reading its
        // model file when it has not; false after an "Error" box whose text
        // begins with the second argument (the look that was not opened).
        std::function<bool(const Look&, const QString&)> HaveModel;
    };

    // How a look waiting for its pictures ended: shown; refused (the text
    // of the "Error" box's reason and the line naming the picture); or
    // dropped, by Esc or by a newer load or command.
    struct Ending {
        enum class How { Shown, Refused, Dropped };
        How Outcome = How::Shown;
        QString Error;
        QString Detail;
        static Ending Of(How outcome)
        {
            Ending end;
            end.Outcome = outcome;
            return end;
        }
    };
    using Ended = std::function<void(const Ending&)>;

    // The boxes and dialogs are owned by `window`. `defaultBackground` is
    // the background picture the window started with, absolute: looks
    // record it as the default background.
    LookCommands(QWidget& window, Dialogs& dialogs, PictureLoads& loads, Shown shown,
                 const std::string& defaultBackground);

    // Asks for a look file, proposing the last one saved or opened, and
    // saves the look shown to it.
    void SaveClick();
    // Asks for a look file, starting in the folder of the last one, and
    // opens it.
    void OpenClick();
    // Writes the look shown to `path`; false after the "Error" box.
    bool Save(const QString& path);
    // Reads the look file at `path` and starts loading its pictures; the
    // look is shown once both are in. False after the "Error" box when the
    // file itself was refused; a picture that cannot be read shows its box
    // later and changes nothing.
    bool Open(const QString& path);

    // Loads the pictures of `look` that `shown` (null: none) does not hold,
    // as Open does; once they are in, runs `beforeShowing` (when given),
    // shows the look and tells `ended`, which is told too when a picture
    // could not be read, or the loads were dropped. A look still waiting
    // for its pictures is dropped for this one.
    void ShowWithPictures(const Look& look, const Look* shown, Ended ended,
                          std::function<void()> beforeShowing = {});
    // Sets the editor and its controls to `look`, with its pictures already
    // in their slots, and draws it.
    void Show(const Look& look);

    // The look waiting for its pictures, or null.
    const Look* Waiting() const { return waiting_ ? &waiting_->Look : nullptr; }
    // The look file saved or opened last in this run, or empty.
    const QString& LastLookFile() const { return lastLookFile_; }

private:
    struct WaitingLook {
        uint64_t Id = 0;
        ::Look Look;
        Ended Then;
        std::function<void()> BeforeShowing;
    };
    QWidget& window_;
    Dialogs& dialogs_;
    PictureLoads& loads_;
    Shown shown_;
    const std::string& defaultBackground_;
    std::optional<WaitingLook> waiting_;
    uint64_t nextId_ = 1;
    QString lastLookFile_;
};
