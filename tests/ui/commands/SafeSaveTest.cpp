// File, "Save Look..." and "Save Picture..." when the disk fails them: the
// file already there is kept to the byte, no part-written file is left
// beside it, and the "Error" box says in words what failed. The failures are
// real ones of the system: a write past the process's file size limit, a
// full disk and a read-only disk (each a small file system mounted in a
// mount namespace of the test's own, which ends with the test's process).
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/FormFixture.h"

namespace {

enum class Command { SaveLook, SavePicture };

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteContents(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Runs the command, saving to `path`.
void Save(FormFixture& f, Command command, const QString& path)
{
    f.dialogs.saveAnswers = {path};
    if (command == Command::SaveLook)
        f.form->SaveLook1->trigger();
    else
        f.form->SavePicture1->trigger();
}

// Files of `folder`, hidden ones too, so that a part-written file left
// behind is seen.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// While it lives, no file this process writes may grow past `bytes`: a write
// beyond fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Ok() const { return ok_; }

private:
    rlimit before_{};
    void (*previous_)(int) = SIG_DFL;
    bool ok_ = false;
};

// Fills the file system of `folder` with a file of its own until no byte
// more fits.
bool Fill(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("filler")));
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const QByteArray block(4096, 'x');
    ssize_t written = 0;
    while ((written = ::write(file, block.constData(), size_t(block.size()))) > 0) {
    }
    const bool full = written < 0 && errno == ENOSPC;
    // What is left of a page after the last block.
    while (::write(file, "x", 1) == 1) {
    }
    ::close(file);
    return full;
}

}  // namespace

Q_DECLARE_METATYPE(Command)

class SafeSaveTest : public QObject {
    Q_OBJECT

private slots:
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void fullOrReadOnlyDiskKeepsTheOldFile_data();
    void fullOrReadOnlyDiskKeepsTheOldFile();
    void saveReplacesTheFileWithItsPermissions();

private:
    static void AddCommands()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("existed");
        QTest::newRow("Save Look over a look") << Command::SaveLook << true;
        QTest::newRow("Save Look, a new file") << Command::SaveLook << false;
        QTest::newRow("Save Picture over a picture") << Command::SavePicture << true;
        QTest::newRow("Save Picture, a new file") << Command::SavePicture << false;
    }
};

void SafeSaveTest::failedWriteKeepsTheOldFile_data()
{
    AddCommands();
}

void SafeSaveTest::failedWriteKeepsTheOldFile()
{
    QFETCH(Command, command);
    QFETCH(bool, existed);
    FormFixture f;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("kept"));
    // Larger than the limit: what is there could not have been written now.
    const QByteArray old(100, 'o');
    if (existed)
        QVERIFY(WriteContents(path, old));
    const QStringList before = FilesIn(folder.path());
    {
        // The first bytes go out, the rest fail: a short write, then EFBIG.
        FileSizeLimit limit(16);
        QVERIFY(limit.Ok());
        Save(f, command, path);
    }
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("%1: %2 was %3.")
                 .arg(QString::fromLocal8Bit(std::strerror(EFBIG)), path,
                      existed ? QStringLiteral("not changed") : QStringLiteral("not written")));
    QCOMPARE(FilesIn(folder.path()), before);
    if (existed)
        QCOMPARE(Contents(path), old);

    // Once the disk takes the bytes again, the same save goes through.
    Save(f, command, path);
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QVERIFY(Contents(path).size() > 16);
    QCOMPARE(FilesIn(folder.path()), QStringList{QStringLiteral("kept")});
}

void SafeSaveTest::fullOrReadOnlyDiskKeepsTheOldFile_data()
{
    AddCommands();
}

void SafeSaveTest::fullOrReadOnlyDiskKeepsTheOldFile()
{
    QFETCH(Command, command);
    QFETCH(bool, existed);
    // The saves run on this thread, which alone moves to the new namespace;
    // the mounts in it go when the process ends, however it ends.
    if (::unshare(CLONE_NEWNS) != 0)
        QSKIP(qPrintable(QStringLiteral("a mount namespace of its own cannot be had: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP(qPrintable(QStringLiteral("the mounts cannot be made private: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    FormFixture f;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray mountPoint = QFile::encodeName(folder.path());
    if (::mount("velloria-test", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=256k") != 0)
        QSKIP(qPrintable(QStringLiteral("a small file system cannot be mounted: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    const auto unmount = qScopeGuard([&mountPoint] { ::umount2(mountPoint.constData(), 0); });

    const QString path = folder.filePath(QStringLiteral("kept"));
    const QByteArray old(5000, 'o');
    if (existed)
        QVERIFY(WriteContents(path, old));
    QVERIFY(Fill(folder.path()));
    const QStringList before = FilesIn(folder.path());

    Save(f, command, path);
    const QString notSaved =
        existed ? QStringLiteral("not changed") : QStringLiteral("not written");
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The disk is full: %1 was %2.").arg(path, notSaved));
    QCOMPARE(FilesIn(folder.path()), before);
    if (existed)
        QCOMPARE(Contents(path), old);

    QVERIFY(::mount(nullptr, mountPoint.constData(), nullptr,
                    MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0);
    Save(f, command, path);
    QCOMPARE(f.dialogs.messages.size(), size_t(2));
    QCOMPARE(f.dialogs.messages[1].text,
             QStringLiteral("The disk is read-only: %1 was %2.").arg(path, notSaved));
    QCOMPARE(FilesIn(folder.path()), before);
    if (existed)
        QCOMPARE(Contents(path), old);
}

void SafeSaveTest::saveReplacesTheFileWithItsPermissions()
{
    FormFixture f;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("look.json"));
    QVERIFY(WriteContents(path, "old"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Save(f, Command::SaveLook, path);
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(Contents(path).contains("\"format\": \"Velloria look\""));
    namespace fs = std::filesystem;
    QCOMPARE(fs::status(QFile::encodeName(path).toStdString()).permissions(),
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    QCOMPARE(FilesIn(folder.path()), QStringList{QStringLiteral("look.json")});
}

QTEST_MAIN(SafeSaveTest)
#include "SafeSaveTest.moc"
