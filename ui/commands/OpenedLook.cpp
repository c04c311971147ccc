#include "ui/commands/OpenedLook.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "ui/dialogs/PictureCaption.h"
// The slots the picture loads fill (MaterialSlot, BackgroundSlot).
#include "ui/loading/PictureLoads.h"

namespace {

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

std::vector<SlotPicture> LookPicturesToRead(const Look& look, const Look* shown)
{
    std::vector<SlotPicture> pictures;
    // The material picture first, as the look file lists them.
    if (shown == nullptr || shown->PictureFileName != look.PictureFileName)
        pictures.push_back({MaterialSlot, look.PictureFileName});
    if (shown == nullptr || shown->BackgroundFileName != look.BackgroundFileName)
        pictures.push_back({BackgroundSlot, look.BackgroundFileName});
    return pictures;
}

LookPictures LookPictureRefused(int slot, const std::string& path, const std::string& error,
                                Refusal reason)
{
    const QString place = LookPathText(path);
    LookPictures pictures;
    pictures.error = QStringLiteral("its %1 %2 could not be read.\n%3")
                         .arg(slot == MaterialSlot ? QStringLiteral("material picture")
                                                   : QStringLiteral("background picture"),
                              place, QString::fromLocal8Bit(error));
    pictures.detail = RefusalDetail(place, error, reason);
    return pictures;
}

OpenedLook RefusedLook(const QString& path, const QString& why, const QString& detail)
{
    OpenedLook refused;
    refused.error = QStringLiteral("The look %1 was not opened: %2").arg(path, why);
    refused.detail = detail;
    return refused;
}

OpenedLook ReadLook(const QString& path, const std::string& defaultBackground)
{
    OpenedLook opened;
    const auto refuse = [&path](const QString& why, const QString& detail) {
        return RefusedLook(path, why, detail);
    };
    const auto lookDetail = [&path](const QString& why) {
        return path + QStringLiteral(": ") + why.trimmed();
    };

    const LookFileBytes file = ReadLookFileBytes(path);
    if (!file.error.isEmpty())
        return refuse(file.error, lookDetail(file.error));
    const LookFileReading reading = ReadLookFile(file.bytes);
    if (!reading.look)
        return refuse(QLatin1Char('\n') + reading.error, lookDetail(reading.error));
    opened.look = LookFromFile(*reading.look, QFileInfo(path).absolutePath(), defaultBackground);
    Look& look = *opened.look;
    // A background picture that is no longer there is not what the look is
    // about: the default background stands in for it, and whoever shows the
    // look says so.
    if (!QFileInfo::exists(LookPathText(look.BackgroundFileName))) {
        opened.missingBackground = LookPathText(look.BackgroundFileName);
        look.BackgroundFileName = defaultBackground;
    }
    return opened;
}
