#include "pictures/files/PictureFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pictures/PictureBuffer.h"
#include "pictures/RowBands.h"
#include "pictures/files/FileDescriptor.h"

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

// What pieces read side by side come to: one that failed to read fails the
// whole read, else one that ended short means the file was cut.
Refusal ReadRefusal(const std::vector<Refusal>& pieces)
{
    for (const Refusal refusal : {Refusal::ReadFailed, Refusal::FileChanged})
        if (std::find(pieces.begin(), pieces.end(), refusal) != pieces.end())
            return refusal;
    return Refusal::None;
}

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
    return ReadRefusal(refused);
}

// A picture file opened for reading: its state when it was opened, its
// first bytes and the reader they call for.
struct OpenedFile {
    explicit OpenedFile(int fd) : file(fd) {}

    Refusal reason = Refusal::None;
    FileDescriptor file;
    struct stat before {};
    size_t size = 0;
    std::vector<uint8_t> head;
    std::shared_ptr<const PictureReader> reader;

    int fd() const { return file.get(); }
};

std::unique_ptr<OpenedFile> RefusedToOpen(Refusal reason)
{
    auto refused = std::make_unique<OpenedFile>(-1);
    refused->reason = reason;
    return refused;
}

std::unique_ptr<OpenedFile> OpenPicture(const std::string& path, const PictureReaders& readers)
{
    // A path with a NUL in it would name some other file once passed to open().
    if (path.find('\0') != std::string::npos) {
        return RefusedToOpen(Refusal::CannotOpen);
    }
    // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO;
    // such files are refused below.
    auto opened =
        std::make_unique<OpenedFile>(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (opened->fd() < 0) {
        return RefusedToOpen(Refusal::CannotOpen);
    }
    struct stat& before = opened->before;
    // Only regular files have a size to read up to; an empty one holds no
    // picture of any kind.
    if (::fstat(opened->fd(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size <= 0 ||
        static_cast<uintmax_t>(before.st_size) > SIZE_MAX) {
        return RefusedToOpen(Refusal::CannotOpen);
    }
    opened->size = static_cast<size_t>(before.st_size);

    // The reader is chosen from the first bytes, so a large file of no known
    // kind is not read whole.
    opened->head.resize(std::min(opened->size, readers.SignatureLength()));
    if (const Refusal refused = ReadAt(opened->fd(), opened->head.data(), opened->head.size(), 0);
        refused != Refusal::None) {
        return RefusedToOpen(refused);
    }
    opened->reader = readers.Find(opened->head);
    if (opened->reader == nullptr) {
        return RefusedToOpen(Refusal::NotRecognised);
    }
    ::posix_fadvise(opened->fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return opened;
}

// Whether the file is still as it was opened, now that all of it that is
// used has been read, and its first bytes as first read (`head`) are those
// read again since (`headAgain`). A file written to, cut and restored, or
// grown while it was read may have given a mix of two versions: it is
// refused rather than shown half old, half new.
bool UnchangedSinceOpened(const OpenedFile& opened, std::span<const uint8_t> head,
                          std::span<const uint8_t> headAgain)
{
    uint8_t beyond = 0;
    struct stat after {};
    return ::pread(opened.fd(), &beyond, 1, opened.before.st_size) == 0 &&
           ::fstat(opened.fd(), &after) == 0 && SameFile(opened.before, after) &&
           headAgain.size() >= head.size() &&
           std::equal(head.begin(), head.end(), headAgain.begin());
}

// A whole file in memory.
struct FileContents {
    Refusal reason = Refusal::None;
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

FileContents ReadContents(const OpenedFile& opened)
{
    if (opened.reason != Refusal::None)
        return Refused(opened.reason);
    FileContents contents;
    try {
        contents.data = AllocatePictureBuffer(opened.size);
    } catch (const std::bad_alloc&) {
        return Refused(Refusal::NoMemory);
    }
    contents.size = opened.size;
    if (const Refusal refused = ReadWhole(opened.fd(), contents.data.get(), opened.size);
        refused != Refusal::None) {
        return Refused(refused);
    }
    if (!UnchangedSinceOpened(opened, opened.head, contents.bytes()))
        return Refused(Refusal::FileChanged);
    return contents;
}

// How much of a file is read first to find its stored rows: headers and
// colour tables are far shorter.
constexpr size_t StoredRowsHead = size_t(64) << 10;
// Stored rows are read into a buffer of about this size per thread, reused
// from one band of rows to the next, so that the rows are still in the
// processor's cache when they are converted.
constexpr size_t StoredRowsBuffer = size_t(256) << 10;

// Memory mapped for one load alone: a buffer freed into the C library's heap
// would stay in the process after the load.
class MappedBuffer {
public:
    explicit MappedBuffer(size_t size)
        : size_(size),
          bytes_(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {}
    ~MappedBuffer()
    {
        if (bytes_ != MAP_FAILED)
            ::munmap(bytes_, size_);
    }
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;

    // Null when no memory could be had.
    uint8_t* get() const { return bytes_ == MAP_FAILED ? nullptr : static_cast<uint8_t*>(bytes_); }

private:
    size_t size_;
    void* bytes_;
};

// The picture read as its reader's stored rows (see StoredRows), each band
// converted as soon as it is read, in bands side by side for large pictures;
// nothing when the reader does not read the file this way.
std::optional<DecodedPicture> LoadStoredRows(const OpenedFile& opened, const PictureLimits& limits,
                                             LoadControl* control)
{
    std::vector<uint8_t> head(std::min(opened.size, StoredRowsHead));
    if (const Refusal refused = ReadAt(opened.fd(), head.data(), head.size(), 0);
        refused != Refusal::None) {
        return DecodedPicture::Refused(refused);
    }
    const PictureLimits narrowed = PictureLimits::Tighter(limits, opened.reader->Largest());
    const std::unique_ptr<const StoredRows> rows =
        opened.reader->FindStoredRows(head, opened.size, narrowed);
    // A reader that breaks its word on where the rows lie or on the limits
    // has the whole file read and decoded by its Read.
    if (rows == nullptr || !rows->Description.Ok() || rows->Description.Width <= 0 ||
        rows->Description.Height <= 0 ||
        !narrowed.Allow(rows->Description.Width, rows->Description.Height) ||
        rows->Rows != static_cast<size_t>(rows->Description.Height) || rows->Stride == 0 ||
        rows->Offset > opened.size || (opened.size - rows->Offset) / rows->Stride < rows->Rows)
        return std::nullopt;

    const PictureDescription& description = rows->Description;
    DecodedPicture decoded;
    decoded.Kind = std::string(opened.reader->Kind());
    decoded.BitsPerPixel = description.BitsPerPixel;
    decoded.Image.SizeX = description.Width;
    decoded.Image.SizeY = description.Height;
    const size_t bandRows = std::max<size_t>(1, StoredRowsBuffer / rows->Stride);
    try {
        // Within the limits, so the size fits in size_t.
        decoded.Image.Data =
            AllocatePictureBuffer(size_t(description.Width) * size_t(description.Height) * 3);
    } catch (const std::bad_alloc&) {
        return DecodedPicture::Refused(Refusal::NoMemory);
    }
    if (control != nullptr)
        control->ExpectPicture(description.Width, description.Height);

    const unsigned pieces = BandsFor(opened.size, PiecewiseReadFrom, MostReadPieces);
    // A band's buffer for each thread, side by side.
    const size_t bandBytes = std::min(bandRows, rows->Rows) * rows->Stride;
    const MappedBuffer bands(bandBytes * pieces);
    if (bands.get() == nullptr)
        return DecodedPicture::Refused(Refusal::NoMemory);
    std::vector<Refusal> refused(pieces, Refusal::None);
    std::atomic<unsigned> next = 0;
    RunRowBands(rows->Rows, pieces, [&](size_t begin, size_t end) {
        const unsigned piece = next++;
        Refusal& outcome = refused[piece];
        uint8_t* const stored = bands.get() + piece * bandBytes;
        for (size_t row = begin; row < end; row += bandRows) {
            if (control != nullptr && control->Cancelled())
                return;
            const size_t count = std::min(bandRows, end - row);
            outcome = ReadAt(opened.fd(), stored, count * rows->Stride,
                             off_t(rows->Offset + row * rows->Stride));
            if (outcome != Refusal::None)
                return;
            rows->Convert(stored, row, count, decoded.Image.Data.get(), control);
        }
    });
    if (const Refusal refusal = ReadRefusal(refused); refusal != Refusal::None)
        return DecodedPicture::Refused(refusal);
    std::vector<uint8_t> headAgain(head.size());
    if (ReadAt(opened.fd(), headAgain.data(), headAgain.size(), 0) != Refusal::None ||
        !UnchangedSinceOpened(opened, head, headAgain))
        return DecodedPicture::Refused(Refusal::FileChanged);
    // Stopped by the control's time budget: refused as a decode would be.
    if (control != nullptr && control->TimedOut())
        return DecodedPicture::Refused(Refusal::TookTooLong);
    return decoded;
}

}  // namespace

DecodedPicture LoadPictureFile(const std::string& path, const PictureReaders& readers,
                               const PictureLimits& limits, LoadControl* control)
{
    const auto opened = OpenPicture(path, readers);
    if (opened->reason != Refusal::None) {
        return DecodedPicture::Refused(opened->reason, path);
    }
    if (std::optional<DecodedPicture> converted = LoadStoredRows(*opened, limits, control)) {
        if (!converted->Ok())
            return DecodedPicture::Refused(converted->Reason, path);
        return std::move(*converted);
    }
    const FileContents contents = ReadContents(*opened);
    if (contents.reason != Refusal::None) {
        return DecodedPicture::Refused(contents.reason, path);
    }
    // The file's bytes are freed with `contents` once the picture is decoded.
    return DecodeWithReader(*opened->reader, contents.bytes(), limits, control);
}

SampledPicture LoadSampledPictureFile(const std::string& path, int32_t longest,
                                      const PictureReaders& readers, const PictureLimits& limits)
{
    const auto opened = OpenPicture(path, readers);
    const FileContents contents = ReadContents(*opened);
    if (contents.reason != Refusal::None) {
        SampledPicture refused;
        refused.Whole = PictureDescription::Refused(contents.reason, path);
        refused.Sample = DecodedPicture::Refused(contents.reason, path);
        return refused;
    }
    return DecodeSampledWithReader(*opened->reader, contents.bytes(), limits, longest);
}

PictureDescription DescribePictureFile(const std::string& path, const PictureReaders& readers,
                                       const PictureLimits& limits)
{
    const auto opened = OpenPicture(path, readers);
    const FileContents contents = ReadContents(*opened);
    if (contents.reason != Refusal::None) {
        return PictureDescription::Refused(contents.reason, path);
    }
    return DescribeWithReader(*opened->reader, contents.bytes(), limits);
}
