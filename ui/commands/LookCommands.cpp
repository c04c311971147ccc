// File, "Save Look..." and "Open Look...": every setting of the editor in a
// look file (LookFile.h), and the look of a file shown whole or not at all.
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QStandardPaths>

#include "ui/commands/SafeSave.h"
#include "ui/form/Unit1.h"
#include "ui/looks/LookFile.h"

namespace {

const char* const LookFilter = "Velloria looks (*.json)|*.json";
const char* const ProposedLookName = "velloria-look.json";

// A look is a page of text; anything much larger is not one, and is not read
// into memory whole to find that out.
constexpr qint64 LargestLookFile = 1 << 20;

// What a file that is not a regular one is, for the refusal.
QString NotARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file.");
    return QStringLiteral("it is not a regular file.");
}

// The bytes of a look file, or why they cannot be had. The file is opened
// without waiting, as a named pipe with no writer would hold the window for
// good, and is read only when it is a regular file no larger than a look.
struct LookFileBytes {
    QByteArray bytes;
    QString error;
};

LookFileBytes ReadLookFileBytes(const QString& path)
{
    const auto failed = [](int error) {
        return LookFileBytes{{}, QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.')};
    };
    const QByteArray name = QFile::encodeName(path);
    const int file = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return failed(errno);
    const auto close = qScopeGuard([file] { ::close(file); });
    struct stat status {};
    if (::fstat(file, &status) != 0)
        return failed(errno);
    if (!S_ISREG(status.st_mode))
        return {{}, NotARegularFile(status.st_mode)};
    const QString tooLarge = QStringLiteral("the file is too large to be a look.");
    if (status.st_size > LargestLookFile)
        return {{}, tooLarge};
    // One byte more than a look may have tells a file that grew since.
    QByteArray bytes(LargestLookFile + 1, Qt::Uninitialized);
    qsizetype read = 0;
    while (read < bytes.size()) {
        const ssize_t got = ::read(file, bytes.data() + read, size_t(bytes.size() - read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno);
        if (got == 0)
            break;
        read += got;
    }
    if (read > LargestLookFile)
        return {{}, tooLarge};
    bytes.truncate(read);
    return {bytes, {}};
}

}  // namespace

QString TForm1::DialogFolder() const
{
    for (const QStandardPaths::StandardLocation place :
         {QStandardPaths::PicturesLocation, QStandardPaths::HomeLocation}) {
        QString folder = QStandardPaths::writableLocation(place);
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    }
    return QDir::currentPath();
}

bool TForm1::SaveLook(const QString& path)
{
    const QByteArray text = WriteLookFile(LookFileFor(Settings, QFileInfo(path).absolutePath()));
    if (const SafeSaveResult saved = SaveFileSafely(path, text); !saved.Ok()) {
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"), SafeSaveFailureMessage(saved, path),
                                MessageIcon::None);
        return false;
    }
    lastLookFile_ = path;
    return true;
}

void TForm1::SaveLook1Click()
{
    const QString proposed =
        lastLookFile_.isEmpty()
            ? QDir(DialogFolder()).filePath(QString::fromLatin1(ProposedLookName))
            : lastLookFile_;
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        this, QStringLiteral("Save Look"), QString::fromLatin1(LookFilter), proposed);
    if (chosen)
        SaveLook(*chosen);
}

void TForm1::OpenLook1Click()
{
    const QString folder =
        lastLookFile_.isEmpty() ? DialogFolder() : QFileInfo(lastLookFile_).absolutePath();
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, QStringLiteral("Open Look"), QString::fromLatin1(LookFilter), folder);
    if (chosen)
        OpenLook(*chosen);
}

bool TForm1::OpenLook(const QString& path)
{
    // While its pictures are read the status line says so; a refused look
    // leaves it as it was.
    const QString statusBefore = Label2->text();
    const auto refuse = [this, &path, &statusBefore](const QString& why) {
        Label2->setText(statusBefore);
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"),
                                QStringLiteral("The look %1 was not opened: %2").arg(path, why),
                                MessageIcon::None);
        return false;
    };

    const LookFileBytes file = ReadLookFileBytes(path);
    if (!file.error.isEmpty())
        return refuse(file.error);
    const LookFileReading reading = ReadLookFile(file.bytes);
    if (!reading.look)
        return refuse(QLatin1Char('\n') + reading.error);
    const Look look = LookFromFile(*reading.look, QFileInfo(path).absolutePath());

    Label2->setText(QStringLiteral("Loading texture ..."));
    const QString error = LoadLookPictures(look, nullptr);
    if (!error.isEmpty())
        return refuse(error);
    // The look is the latest choice for both slots: a picture still loading
    // from an earlier command must not replace its pictures afterwards.
    Label2->setText(PictureLoading() ? statusBeforeLoads_ : statusBefore);
    DropPictureLoads();
    lastLookFile_ = path;
    ShowLook(look);
    return true;
}

QString TForm1::LoadLookPictures(const Look& look, const Look* shown)
{
    // Both pictures are read into slots of their own first; the view's slots
    // change only once both have loaded.
    struct Part {
        const char* name;
        const std::string& path;
        int slot;
        bool same;  // the view's slot holds it already
    };
    const Part parts[] = {
        {"material picture", look.PictureFileName, MaterialSlot,
         shown != nullptr && shown->PictureFileName == look.PictureFileName},
        {"background picture", look.BackgroundFileName, BackgroundSlot,
         shown != nullptr && shown->BackgroundFileName == look.BackgroundFileName},
    };
    TextureSlots staged = {0, 0};
    // Without a current context the pictures are still read, so that a bad
    // one is reported, but there is nowhere to put their textures.
    RenderContext target = View;
    target.ContextHeld = MakeViewCurrent();
    for (const Part& part : parts) {
        if (part.path.empty() || part.same)
            continue;
        const std::string error = LoadTextureSlot(staged, part.path, part.slot, target);
        if (!error.empty()) {
            if (target.Ready())
                DeleteTextureSlots(staged);
            return QStringLiteral("its %1 %2 could not be read.\n%3")
                .arg(QLatin1String(part.name), LookPathText(part.path),
                     QString::fromLocal8Bit(error));
        }
    }
    if (target.Ready()) {
        for (const Part& part : parts)
            if (!part.same)
                MoveTextureSlot(staged, Slots, part.slot);
    }
    return {};
}

void TForm1::ShowLook(const Look& look)
{
    // The material item's own handler enables the controls that go with it;
    // the dialog it opens on the first choice of "Picture" has no place here.
    const bool firstPictureChoice = FirstPictureChoice;
    FirstPictureChoice = false;
    Settings = look;
    ShowOnControls(look);
    // Moving the track gives it the exponent back; the look's own stays.
    Settings.Surface = look.Surface;
    // The first choice of "Picture" opens the dialog once a run: a look
    // never brings that back, and one that has a picture, or has "Picture"
    // chosen, spends it.
    FirstPictureChoice =
        firstPictureChoice && look.PictureFileName.empty() && look.MaterialItem == SingleColorItem;
    RenderFrame();
}
