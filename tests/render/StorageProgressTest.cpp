// The progress of a texture's storage read from the process's resident
// memory: this test's own fresh pages stand for the driver's.
#include <cstring>
#include <memory>
#include <sys/mman.h>

#include <gtest/gtest.h>

#include "render/StorageProgress.h"

namespace {

constexpr size_t MiB = size_t(1) << 20;

// Anonymous pages of this test's own, resident only once written.
class FreshPages {
public:
    explicit FreshPages(size_t bytes)
        : bytes_(bytes),
          data_(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {}
    ~FreshPages()
    {
        if (data_ != MAP_FAILED)
            munmap(data_, bytes_);
    }
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;

    bool Mapped() const { return data_ != MAP_FAILED; }
    // Writes the first `bytes`, making them resident.
    void Touch(size_t bytes) { std::memset(data_, 1, bytes); }

private:
    size_t bytes_;
    void* data_;
};

TEST(StorageProgressTest, FollowsTheResidentGrowthAgainstTheStoragesSize)
{
    ASSERT_GT(ResidentBytes(), 0);
    FreshPages pages(160 * MiB);
    ASSERT_TRUE(pages.Mapped());
    // 16 Mi texels: 64 MiB as the driver keeps them.
    const StorageProgress storage(uint64_t(16) << 20);
    EXPECT_LT(storage.Fraction(), 0.1);
    pages.Touch(32 * MiB);
    EXPECT_NEAR(storage.Fraction(), 0.5, 0.1);
    pages.Touch(64 * MiB);
    EXPECT_GT(storage.Fraction(), 0.9);
    // More than the storage's size says no more than the whole.
    pages.Touch(160 * MiB);
    EXPECT_DOUBLE_EQ(storage.Fraction(), 1.0);
}

TEST(StorageProgressTest, MemoryGivenBackIsNoProgressBelowNothing)
{
    auto pages = std::make_unique<FreshPages>(64 * MiB);
    ASSERT_TRUE(pages->Mapped());
    pages->Touch(64 * MiB);
    const StorageProgress storage(uint64_t(1) << 20);
    pages.reset();
    EXPECT_DOUBLE_EQ(storage.Fraction(), 0.0);
}

TEST(StorageProgressTest, NothingToStoreIsNoProgress)
{
    FreshPages pages(8 * MiB);
    ASSERT_TRUE(pages.Mapped());
    const StorageProgress storage(0);
    pages.Touch(8 * MiB);
    EXPECT_DOUBLE_EQ(storage.Fraction(), 0.0);
}

}  // namespace
