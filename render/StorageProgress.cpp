#include "render/StorageProgress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// What the driver keeps for an RGB texel: a word, its fourth byte unused.
constexpr double StoredTexelBytes = 4.0;

}  // namespace

int64_t ResidentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "re");
    if (file == nullptr)
        return -1;
    long long pages = 0;
    long long resident = 0;
    const bool read = std::fscanf(file, "%lld %lld", &pages, &resident) == 2;
    std::fclose(file);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (!read || resident < 0 || pageBytes <= 0)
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
    return std::clamp(static_cast<double>(now - startBytes_) / storageBytes_, 0.0, 1.0);
}
