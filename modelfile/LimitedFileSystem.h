#pragma once

#include <cstdint>
#include <string>

#include <assimp/IOSystem.hpp>

// The files assimp reads for one model, each read whole into memory when it
// is opened: only regular files (opened without blocking, so a FIFO is
// refused at once rather than waited on), for reading only, and no more
// bytes in all than the budget. A file beyond the budget is not read, and
// the refusal is kept to be told to the user; so is a file that assimp
// could not read safely (UnreadableHeader), which is not handed to it.
class LimitedFileSystem : public Assimp::IOSystem {
public:
    explicit LimitedFileSystem(uint64_t budget) : budget_(budget) {}

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

    // A file was refused for the budget: its path, and how large it was.
    bool OverBudget() const { return overBudget_; }
    const std::string& OverBudgetPath() const { return overBudgetPath_; }
    uint64_t OverBudgetSize() const { return overBudgetSize_; }
    // A file was refused for what its bytes hold: its path, and why.
    const std::string& UnreadablePath() const { return unreadablePath_; }
    const std::string& Unreadable() const { return unreadable_; }

private:
    uint64_t budget_;
    uint64_t used_ = 0;
    bool overBudget_ = false;
    std::string overBudgetPath_;
    uint64_t overBudgetSize_ = 0;
    std::string unreadablePath_;
    std::string unreadable_;
};
