/*
 * Gives assimp its files as memory buffers and keeps account of what they cost. Open examines the
 * file through the descriptor it has just opened, reads it whole, charges its size to the budget
 * and has UnreadableHeader look at the bytes before a MemoryStream takes them over. A refusal
 * reaches assimp as a null stream; for the budget and for a bad header, the reason stays in the
 * object's fields for the caller to ask after the import.
 */
#include "modelfile/LimitedFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include <assimp/IOStream.hpp>

#include "modelfile/HeaderChecks.h"
#include "pictures/files/FileDescriptor.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file's bytes, read when it was opened.
class MemoryStream : public Assimp::IOStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0)
            return 0;
        // position_ stays within the size, a rule Seek keeps as well, so the subtraction cannot
        // wrap. Only whole items are given: with 10 bytes left, a request for 5 items of 4 bytes
        // yields 2, and the position moves by 8.
        const size_t left = bytes_.size() - position_;
        const size_t whole = std::min(count, left / size);
        std::memcpy(buffer, bytes_.data() + position_, whole * size);
        position_ += whole * size;
        return whole;
    }

    size_t Write(const void*, size_t, size_t) override { return 0; }

    // From the end, the offset counts back, as assimp's own memory stream
    // takes it.
    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        size_t target = 0;
        switch (origin) {
        case aiOrigin_SET:
            target = offset;
            break;
        case aiOrigin_CUR:
            // Compared with what is left rather than added first, so a huge offset cannot
            // overflow.
            if (offset > bytes_.size() - position_)
                return aiReturn_FAILURE;
            target = position_ + offset;
            break;
        case aiOrigin_END:
            if (offset > bytes_.size())
                return aiReturn_FAILURE;
            target = bytes_.size() - offset;
            break;
        default:
            return aiReturn_FAILURE;
        }
        if (target > bytes_.size())
            return aiReturn_FAILURE;
        position_ = target;
        return aiReturn_SUCCESS;
    }

    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return bytes_.size(); }
    void Flush() override {}

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

bool ReadAll(int fd, std::vector<uint8_t>& into)
{
    size_t done = 0;
    while (done < into.size()) {
        // pread may give fewer bytes than asked for, so each round continues at the offset reached
        // so far.
        const ssize_t got = ::pread(fd, into.data() + done, into.size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;  // unreadable, or cut since its size was taken
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

bool LimitedFileSystem::Exists(const char* path) const
{
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

Assimp::IOStream* LimitedFileSystem::Open(const char* path, const char* mode)
{
    if (std::string_view(mode).find_first_of("wa+") != std::string_view::npos)
        return nullptr;
    const FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    const auto size = static_cast<uint64_t>(status.st_size);
    // used_ never exceeds budget_, so the difference cannot wrap. With a budget of 100 and 70
    // used, a file of 31 is refused and one of 30 still fits. Close gives nothing back: a file
    // opened twice is charged twice.
    if (size > budget_ - used_) {
        overBudget_ = true;
        overBudgetPath_ = path;
        overBudgetSize_ = size;
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!ReadAll(file.get(), bytes))
        return nullptr;
    used_ += size;
    if (std::string reason = UnreadableHeader(bytes); !reason.empty()) {
        unreadablePath_ = path;
        unreadable_ = std::move(reason);
        return nullptr;
    }
    return new MemoryStream(std::move(bytes));
}

void LimitedFileSystem::Close(Assimp::IOStream* stream)
{
    delete stream;
}
