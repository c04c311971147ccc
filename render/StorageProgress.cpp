/*
 * Estimates how far a storage allocation has come by comparing the process's resident memory
 * before and during it. The constructor takes the baseline; Fraction reads the size afresh and
 * changes no member.
 */
#include "render/StorageProgress.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// What the driver keeps for an RGB texel: a word, its fourth byte unused.
constexpr double StoredTexelBytes = 4.0;

}  // namespace

int64_t ResidentBytes()
{
    // "size resident shared ...", in pages.
    std::FILE* file = std::fopen("/proc/self/statm", "re");
    if (file == nullptr)
        return -1;
    std::array<char, 128> line{};
    const bool read = std::fgets(line.data(), static_cast<int>(line.size()), file) != nullptr;
    std::fclose(file);
    if (!read)
        return -1;
    char* end = nullptr;
    // The first number, the total size, is parsed only to move `end` to the second.
    std::strtoll(line.data(), &end, 10);
    const char* field = end;
    const long long resident = std::strtoll(field, &end, 10);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (end == field || resident < 0 || pageBytes <= 0)
        return -1;
    return static_cast<int64_t>(resident) * pageBytes;
}

StorageProgress::StorageProgress(uint64_t texels)
    : startBytes_(ResidentBytes()), storageBytes_(static_cast<double>(texels) * StoredTexelBytes)
{}

double StorageProgress::Fraction() const
{
    if (startBytes_ < 0 || storageBytes_ <= 0.0)
        return 0.0;
    const int64_t now = ResidentBytes();
    if (now < 0)
        return 0.0;
    // For 1,048,576 texels the storage counts as 4,194,304 bytes, so growth of 1,048,576 bytes
    // gives 0.25; a drop below the baseline gives 0.
    return std::clamp(static_cast<double>(now - startBytes_) / storageBytes_, 0.0, 1.0);
}
