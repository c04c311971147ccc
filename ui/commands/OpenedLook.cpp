#include "ui/commands/OpenedLook.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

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

OpenedLook OpenLookFile(const QString& path, TextureSlots& staged, const RenderContext& target,
                        const std::function<void()>& beforePicture)
{
    OpenedLook opened;
    const auto refuse = [&opened, &path](const QString& why) {
        opened.look.reset();
        opened.error = QStringLiteral("The look %1 was not opened: %2").arg(path, why);
        return opened;
    };

    const LookFileBytes file = ReadLookFileBytes(path);
    if (!file.error.isEmpty())
        return refuse(file.error);
    LookFileReading reading = ReadLookFile(file.bytes);
    if (!reading.look)
        return refuse(QLatin1Char('\n') + reading.error);
    opened.look = std::move(reading.look);
    const Look& look = *opened.look;

    const QString lookDirectory = QFileInfo(path).absolutePath();
    struct Part {
        const char* name;
        const LookPicture* picture;
        int slot;
        std::string& path;
    };
    const Part parts[] = {
        {"material picture", look.MaterialPicture ? &*look.MaterialPicture : nullptr, MaterialSlot,
         opened.materialPath},
        {"background picture", &look.BackgroundPicture, BackgroundSlot, opened.backgroundPath},
    };
    for (const Part& part : parts) {
        if (part.picture == nullptr)
            continue;
        const QString place = LookPicturePlace(*part.picture, lookDirectory);
        part.path = QFile::encodeName(place).toStdString();
        if (beforePicture)
            beforePicture();
        const std::string error = LoadTextureSlot(staged, part.path, part.slot, target);
        if (!error.empty()) {
            if (target.Ready())
                DeleteTextureSlots(staged);
            return refuse(QStringLiteral("its %1 %2 could not be read.\n%3")
                              .arg(QLatin1String(part.name), place, QString::fromLocal8Bit(error)));
        }
    }
    return opened;
}

MaterialLook ShownMaterialLook(const OpenedLook& opened)
{
    const Look& look = *opened.look;
    MaterialLook shown;
    shown.MaterialRed = look.MaterialRed;
    shown.MaterialGreen = look.MaterialGreen;
    shown.MaterialBlue = look.MaterialBlue;
    shown.SpecularRed = look.SpecularRed;
    shown.SpecularGreen = look.SpecularGreen;
    shown.SpecularBlue = look.SpecularBlue;
    shown.SphereMode = look.SphereMode;
    shown.EnvMapping = look.EnvMapping;
    shown.View3D = look.View3D;
    shown.PictureFileName = opened.materialPath;
    shown.BackgroundFileName = opened.backgroundPath;
    shown.MaterialItem = look.MaterialItem;
    shown.Glass = look.Glass;
    shown.TrackPosition = look.TrackPosition;
    shown.GlassBlend = GlassBlendFor(look.MaterialItem);
    return shown;
}
