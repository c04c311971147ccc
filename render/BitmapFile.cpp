#include "render/BitmapFile.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

class Mapping {
public:
    Mapping(void* address, size_t size) : address_(address), size_(size) {}
    ~Mapping() { ::munmap(address_, size_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    std::span<const uint8_t> bytes() const
    {
        return {static_cast<const uint8_t*>(address_), size_};
    }

private:
    void* address_;
    size_t size_;
};

DecodedBitmap OpenFailure(const std::string& path)
{
    DecodedBitmap result;
    result.Error = OpenFailedMessage(path);
    return result;
}

}  // namespace

DecodedBitmap LoadBitmapFile(const std::string& path)
{
    // A path with a NUL in it would name some other file once passed to open().
    if (path.find('\0') != std::string::npos) {
        return OpenFailure(path);
    }
    // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO;
    // such files are refused below.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return OpenFailure(path);
    }
    struct stat status {};
    // Only regular files have a size that can be mapped, and mmap refuses a
    // length of zero.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uintmax_t>(status.st_size) > SIZE_MAX) {
        return OpenFailure(path);
    }
    const size_t size = static_cast<size_t>(status.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address == MAP_FAILED) {
        return OpenFailure(path);
    }
    const Mapping mapping(address, size);
    // The decoder reads the bytes front to back once.
    ::madvise(address, size, MADV_SEQUENTIAL);
    return DecodeBitmap(mapping.bytes());
}
