#include "ui/commands/LookCommands.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "ui/commands/OpenedLook.h"
#include "ui/commands/SafeSave.h"
#include "ui/dialogs/DialogFolders.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/loading/PictureLoads.h"
#include "ui/looks/LookFile.h"

namespace {

const char* const LookFilter = "Velloria looks (*.json)|*.json";
const char* const ProposedLookName = "velloria-look.json";

// Where the look dialogs start in a run that has not saved or opened a
// look: a look is a document, not a picture.
QString LookDialogFolder()
{
    return FirstFolderOf({QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation});
}

}  // namespace

LookCommands::LookCommands(QWidget& window, Dialogs& dialogs, PictureLoads& loads, Shown shown,
                           const std::string& defaultBackground)
    : window_(window), dialogs_(dialogs), loads_(loads), shown_(std::move(shown)),
      defaultBackground_(defaultBackground)
{}

bool LookCommands::Save(const QString& path)
{
    const QByteArray text = WriteLookFile(
        LookFileFor(shown_.Settings, QFileInfo(path).absolutePath(), defaultBackground_));
    if (const SafeSaveResult saved = SaveFileSafely(path, text); !saved.Ok()) {
        dialogs_.ShowDetailedMessageBox(
            &window_, QStringLiteral("Error"), SafeSaveFailureMessage(saved, path),
            path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(saved.errorNumber)) +
                QLatin1Char('.'),
            MessageIcon::None);
        return false;
    }
    lastLookFile_ = path;
    return true;
}

void LookCommands::SaveClick()
{
    const QString proposed =
        lastLookFile_.isEmpty()
            ? QDir(LookDialogFolder()).filePath(QString::fromLatin1(ProposedLookName))
            : lastLookFile_;
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        &window_, QStringLiteral("Save Look"), QString::fromLatin1(LookFilter), proposed);
    if (chosen)
        Save(*chosen);
}

void LookCommands::OpenClick()
{
    const QString folder =
        lastLookFile_.isEmpty() ? LookDialogFolder() : QFileInfo(lastLookFile_).absolutePath();
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        &window_, QStringLiteral("Open Look"), QString::fromLatin1(LookFilter), folder);
    if (chosen)
        Open(*chosen);
}

bool LookCommands::Open(const QString& path)
{
    // The file is small and read at once; only its pictures take time.
    const OpenedLook opened = ReadLook(path, defaultBackground_);
    if (!opened.look) {
        dialogs_.ShowDetailedMessageBox(&window_, QStringLiteral("Error"), opened.error,
                                        opened.detail, MessageIcon::None);
        return false;
    }
    // Its model file is read here and now; only its pictures load while
    // the window goes on.
    if (shown_.HaveModel &&
        !shown_.HaveModel(*opened.look, QStringLiteral("The look %1 was not opened: ").arg(path)))
        return false;
    const QString missingBackground = opened.missingBackground;
    ShowWithPictures(*opened.look, nullptr, [this, path, missingBackground](const Ending& end) {
        if (end.Outcome == Ending::How::Refused) {
            const OpenedLook refused = RefusedLook(path, end.Error, end.Detail);
            dialogs_.ShowDetailedMessageBox(&window_, QStringLiteral("Error"), refused.error,
                                            refused.detail, MessageIcon::None);
            return;
        }
        if (end.Outcome != Ending::How::Shown)
            return;
        lastLookFile_ = path;
        if (!missingBackground.isEmpty())
            dialogs_.ShowDetailedMessageBox(
                &window_, QStringLiteral("Error"),
                QStringLiteral("The look %1 was opened with the default background: its "
                               "background picture is missing.")
                    .arg(path),
                QStringLiteral("%1: there is no such file.").arg(missingBackground),
                MessageIcon::None);
    });
    return true;
}

void LookCommands::ShowWithPictures(const Look& look, const Look* shown, Ended ended,
                                    std::function<void()> beforeShowing)
{
    const uint64_t id = nextId_++;
    // Waiting before the loads start: a set with nothing to load ends at
    // once, and the set this one replaces ends as dropped first.
    const std::optional<WaitingLook> replaced =
        std::exchange(waiting_, WaitingLook{id, look, std::move(ended), std::move(beforeShowing)});
    if (replaced)
        replaced->Then(Ending::Of(Ending::How::Dropped));
    std::vector<PictureLoads::StagedPicture> pictures;
    for (const SlotPicture& picture : LookPicturesToRead(look, shown))
        pictures.push_back({picture.Slot, picture.Path});
    loads_.LoadStaged(std::move(pictures), [this, id](const PictureLoads::StagedEnd& end) {
        if (!waiting_ || waiting_->Id != id)
            return;
        WaitingLook done = std::move(*waiting_);
        waiting_.reset();
        switch (end.Outcome) {
        case PictureLoads::StagedEnd::How::Loaded:
            if (done.BeforeShowing)
                done.BeforeShowing();
            Show(done.Look);
            // A box about the look comes once the look is drawn.
            done.Then(Ending::Of(Ending::How::Shown));
            return;
        case PictureLoads::StagedEnd::How::Failed: {
            const LookPictures refused =
                LookPictureRefused(end.Slot, end.Path, end.Error, end.Reason);
            done.Then({Ending::How::Refused, refused.error, refused.detail});
            return;
        }
        case PictureLoads::StagedEnd::How::Dropped:
            done.Then(Ending::Of(Ending::How::Dropped));
            return;
        }
    });
}

void LookCommands::Show(const Look& look)
{
    // The material item's own handler enables the controls that go with it;
    // the dialog it opens on the first choice of "Picture" has no place here.
    const bool firstPictureChoice = shown_.FirstPictureChoice;
    shown_.FirstPictureChoice = false;
    shown_.Settings = look;
    shown_.ShowOnControls(look);
    // Moving the track gives it the exponent back; the look's own stays.
    shown_.Settings.Surface = look.Surface;
    // The first choice of "Picture" opens the dialog once a run: a look
    // never brings that back, and one that has a picture, or has "Picture"
    // chosen, spends it.
    shown_.FirstPictureChoice =
        firstPictureChoice && look.PictureFileName.empty() && look.MaterialItem == SingleColorItem;
    shown_.Draw();
}
