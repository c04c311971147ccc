#pragma once

#include <cstdint>

// How far the driver has come making a texture's storage inside one call,
// for a load's progress while that call runs: a driver that keeps textures
// in the process's memory (llvmpipe: four bytes a texel, zeroed page by
// page as it is made) makes the process's resident memory grow by the
// storage's size through the call. Made just before the call; Fraction may
// be asked from any thread while it runs. With a driver whose textures live
// elsewhere it stays at 0, as the call says nothing either.
class StorageProgress {
public:
    // The storage of `texels` texels of every level.
    explicit StorageProgress(uint64_t texels);

    // 0 to 1: the resident growth since this was made, out of the storage's
    // size; 0 when the resident size cannot be read.
    double Fraction() const;

private:
    int64_t startBytes_ = -1;
    double storageBytes_ = 0.0;
};

// The process's resident memory in bytes, or -1 when it cannot be read.
int64_t ResidentBytes();
