#include "pictures/files/PictureFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pictures/PictureBuffer.h"
#include "pictures/files/FileDescriptor.h"
#include "pictures/RowBands.h"

namespace {

// What tells one state of a file from another: a file written to, cut or
// replaced meanwhile has a new size, modification or change time.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads exactly `size` bytes from `offset`. A file that ends sooner has been
// cut since its size was taken.
Refusal ReadAt(int fd, uint8_t* into, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, offset + off_t(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Refusal::ReadFailed;
        }
        if (got == 0)
            return Refusal::FileChanged;
        done += static_cast<size_t>(got);
    }
    return Refusal::None;
}

// Large files are read in this many pieces at once, each by a thread of its
// own: a single thread's copy out of the page cache, and its faults on the
// fresh pages it lands in, take twice as long as the decode that follows.
constexpr unsigned MostReadPieces = 4;
// Files below this size are read by the calling thread alone.
constexpr size_t PiecewiseReadFrom = size_t(8) << 20;
// Pieces start on this boundary, a huge page of the buffer.
constexpr size_t ReadPieceAlignment = size_t(2) << 20;

// Reads `size` bytes from the start of the file, in pieces side by side when
// the file is large. A piece that ends short of its end means the file was
// cut; one that fails to read fails the whole read.
Refusal ReadWhole(int fd, uint8_t* into, size_t size)
{
    const size_t blocks = (size + ReadPieceAlignment - 1) / ReadPieceAlignment;
    const unsigned pieces = BandsFor(size, PiecewiseReadFrom, MostReadPieces);
    if (pieces <= 1)
        return ReadAt(fd, into, size, 0);
    std::vector<Refusal> refused(pieces, Refusal::None);
    std::atomic<unsigned> next = 0;
    RunRowBands(blocks, pieces, [&](size_t begin, size_t end) {
        const size_t from = begin * ReadPieceAlignment;
        const size_t to = std::min(size, end * ReadPieceAlignment);
        refused[next++] = ReadAt(fd, into + from, to - from, off_t(from));
    });
    if (std::find(refused.begin(), refused.end(), Refusal::ReadFailed) != refused.end())
        return Refusal::ReadFailed;
    if (std::find(refused.begin(), refused.end(), Refusal::FileChanged) != refused.end())
        return Refusal::FileChanged;
    return Refusal::None;
}

// A whole file in memory, and the reader its first bytes call for.
struct FileContents {
    Refusal reason = Refusal::None;
    std::shared_ptr<const PictureReader> reader;
    PictureBytes data;
    size_t size = 0;

    std::span<const uint8_t> bytes() const { return {data.get(), size}; }
};

FileContents Refused(Refusal reason)
{
    FileContents contents;
    contents.reason = reason;
    return contents;
}

FileContents ReadPicture(const std::string& path, const PictureReaders& readers)
{
    // A path with a NUL in it would name some other file once passed to open().
    if (path.find('\0') != std::string::npos) {
        return Refused(Refusal::CannotOpen);
    }
    // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO;
    // such files are refused below.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return Refused(Refusal::CannotOpen);
    }
    struct stat before {};
    // Only regular files have a size to read up to; an empty one holds no
    // picture of any kind.
    if (::fstat(file.get(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size <= 0 ||
        static_cast<uintmax_t>(before.st_size) > SIZE_MAX) {
        return Refused(Refusal::CannotOpen);
    }
    const auto size = static_cast<size_t>(before.st_size);

    // The reader is chosen from the first bytes, so a large file of no known
    // kind is not read whole.
    std::vector<uint8_t> head(std::min(size, readers.SignatureLength()));
    if (const Refusal refused = ReadAt(file.get(), head.data(), head.size(), 0);
        refused != Refusal::None) {
        return Refused(refused);
    }
    FileContents contents;
    contents.reader = readers.Find(head);
    if (contents.reader == nullptr) {
        return Refused(Refusal::NotRecognised);
    }

    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    try {
        contents.data = AllocatePictureBuffer(size);
    } catch (const std::bad_alloc&) {
        return Refused(Refusal::NoMemory);
    }
    contents.size = size;
    if (const Refusal refused = ReadWhole(file.get(), contents.data.get(), size);
        refused != Refusal::None) {
        return Refused(refused);
    }
    // A file written to, cut and restored, or grown while it was read may
    // have given a mix of two versions: it is refused rather than shown
    // half old, half new.
    uint8_t beyond = 0;
    struct stat after {};
    if (::pread(file.get(), &beyond, 1, before.st_size) != 0 || ::fstat(file.get(), &after) != 0 ||
        !SameFile(before, after) ||
        std::memcmp(head.data(), contents.data.get(), head.size()) != 0) {
        return Refused(Refusal::FileChanged);
    }
    return contents;
}

}  // namespace

DecodedPicture LoadPictureFile(const std::string& path, const PictureReaders& readers,
                               const PictureLimits& limits, LoadControl* control)
{
    const FileContents contents = ReadPicture(path, readers);
    if (contents.reason != Refusal::None) {
        return DecodedPicture::Refused(contents.reason, path);
    }
    // The file's bytes are freed with `contents` once the picture is decoded.
    return DecodeWithReader(*contents.reader, contents.bytes(), limits, control);
}

SampledPicture LoadSampledPictureFile(const std::string& path, int32_t longest,
                                      const PictureReaders& readers, const PictureLimits& limits)
{
    const FileContents contents = ReadPicture(path, readers);
    if (contents.reason != Refusal::None) {
        SampledPicture refused;
        refused.Whole = PictureDescription::Refused(contents.reason, path);
        refused.Sample = DecodedPicture::Refused(contents.reason, path);
        return refused;
    }
    return DecodeSampledWithReader(*contents.reader, contents.bytes(), limits, longest);
}

PictureDescription DescribePictureFile(const std::string& path, const PictureReaders& readers,
                                       const PictureLimits& limits)
{
    const FileContents contents = ReadPicture(path, readers);
    if (contents.reason != Refusal::None) {
        return PictureDescription::Refused(contents.reason, path);
    }
    return DescribeWithReader(*contents.reader, contents.bytes(), limits);
}
