#include "ui/commands/SafeSave.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

// Tries at names no one else is using before giving up.
constexpr int NameTries = 64;

// The file the path names: a symbolic link is saved through, so the link
// stays a link to the saved file.
std::string SavedFile(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr)
            return resolved;
    }
    return path;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `target` with a name no file has yet; its descriptor,
// or -1 with errno set.
int CreateBeside(const std::string& target, std::string& created)
{
    const std::size_t slash = target.rfind('/');
    // Hidden, named after the target: ".look.json.123456.part".
    std::string start = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    start += '.';
    start += slash == std::string::npos ? target : target.substr(slash + 1);
    start += '.';
    std::random_device seed;
    std::mt19937 draw(seed());
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        created = start;
        created += std::to_string(draw() % 1000000U);
        created += ".part";
        // Created as any new file is, under the umask; a file replaced gets
        // the old one's permissions below.
        const int file =
            ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    return -1;
}

// Writes all of `bytes`, going on after short writes; 0 or the errno.
int WriteAll(int file, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file, next, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing and says nothing would loop for ever.
        if (written == 0)
            return ENOSPC;
        next += written;
        left -= written;
    }
    return 0;
}

// Writes the new file whole and to the disk; 0 or the errno of the step that
// failed.
int FillAndSync(int file, const QByteArray& bytes, const struct stat* replaced)
{
    if (replaced != nullptr && ::fchmod(file, replaced->st_mode & 07777) != 0)
        return errno;
    if (const int failed = WriteAll(file, bytes); failed != 0)
        return failed;
    if (::fsync(file) != 0)
        return errno;
    return 0;
}

QString FailureWords(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The disk is full");
    case EACCES:
    case EPERM:
        return QStringLiteral("There is no permission to write there");
    case EROFS:
        return QStringLiteral("The disk is read-only");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

}  // namespace

SafeSaveResult SaveFileSafely(const QString& path, const QByteArray& bytes)
{
    const std::string target = SavedFile(QFile::encodeName(path).toStdString());
    SafeSaveResult result;
    struct stat replaced {};
    result.targetExisted = ::stat(target.c_str(), &replaced) == 0;

    std::string created;
    const int file = CreateBeside(target, created);
    if (file < 0) {
        result.errorNumber = errno != 0 ? errno : EEXIST;
        return result;
    }
    int failed = FillAndSync(file, bytes, result.targetExisted ? &replaced : nullptr);
    // Some file systems report a failed write-back only when the file is
    // closed.
    if (::close(file) != 0 && failed == 0)
        failed = errno;
    if (failed == 0 && ::rename(created.c_str(), target.c_str()) != 0)
        failed = errno;
    if (failed != 0) {
        ::unlink(created.c_str());
        result.errorNumber = failed;
        return result;
    }
    // The rename is kept across a crash once the folder is synced too; the
    // file is saved whether or not that succeeds.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return result;
}

QString SafeSaveFailureMessage(const SafeSaveResult& result, const QString& path)
{
    return QStringLiteral("%1: %2 was not %3.")
        .arg(FailureWords(result.errorNumber), path,
             result.targetExisted ? QStringLiteral("changed") : QStringLiteral("written"));
}
