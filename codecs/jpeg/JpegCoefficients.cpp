/*
 * Swaps libjpeg's memory manager entries for virtual block arrays with ones backed by anonymous
 * mappings. Libjpeg first requests arrays, then has them realized, then reaches rows through the
 * handles it was given, and each callback finds its object through client_data. Once the output
 * pass has begun, an access also gives back the pages above the requested row.
 */
#include "codecs/jpeg/JpegCoefficients.h"

#include <sys/mman.h>
#include <unistd.h>

#include <jerror.h>

namespace {

JpegCoefficients& Of(j_common_ptr common)
{
    return *static_cast<JpegCoefficients*>(common->client_data);
}

size_t PageBytes()
{
    static const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

JpegCoefficients::~JpegCoefficients()
{
    for (const auto& array : arrays_)
        if (array->blocks != nullptr)
            ::munmap(array->blocks, array->bytes);
}

void JpegCoefficients::Install(jpeg_decompress_struct& info)
{
    info.client_data = this;
    // Realize still calls libjpeg's own function, because requests for sample arrays are not
    // redirected and need it.
    realizeOwn_ = info.mem->realize_virt_arrays;
    info.mem->request_virt_barray = Request;
    info.mem->realize_virt_arrays = Realize;
    info.mem->access_virt_barray = Access;
}

jvirt_barray_ptr JpegCoefficients::Request(j_common_ptr common, int /*pool*/, boolean /*preZero*/,
                                           JDIMENSION blocksPerRow, JDIMENSION rows,
                                           JDIMENSION /*maxAccess*/)
{
    // A fresh mapping reads as zeros, whether or not they were asked for.
    auto array = std::make_unique<Array>();
    array->blocksPerRow = blocksPerRow;
    array->rows = rows;
    // Libjpeg only passes this handle back, so it can point to our Array. The Array has its own
    // heap allocation, so the handle stays valid when arrays_ grows.
    auto* handle = reinterpret_cast<jvirt_barray_ptr>(array.get());
    Of(common).arrays_.push_back(std::move(array));
    return handle;
}

void JpegCoefficients::Realize(j_common_ptr common)
{
    JpegCoefficients& self = Of(common);
    self.realizeOwn_(common);
    for (const auto& array : self.arrays_) {
        // Realizing again leaves mapped arrays alone. Empty ones stay null, which makes Access
        // refuse them.
        if (array->blocks != nullptr || array->rows == 0 || array->blocksPerRow == 0)
            continue;
        const size_t rowBlocks = array->blocksPerRow;
        array->bytes = rowBlocks * array->rows * sizeof(JBLOCK);
        void* mapped = ::mmap(nullptr, array->bytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED)
            ERREXIT(common, JERR_OUT_OF_MEMORY);
        array->blocks = static_cast<JBLOCK*>(mapped);
        array->rowPointers.resize(array->rows);
        for (JDIMENSION row = 0; row < array->rows; ++row)
            array->rowPointers[row] = array->blocks + size_t(row) * rowBlocks;
    }
}

JBLOCKARRAY JpegCoefficients::Access(j_common_ptr common, jvirt_barray_ptr handle, JDIMENSION first,
                                     JDIMENSION count, boolean /*writable*/)
{
    JpegCoefficients& self = Of(common);
    auto* array = reinterpret_cast<Array*>(handle);
    // Comparing with rows - count, once count is known to fit, avoids the unsigned wrap that first
    // + count could have.
    if (array->blocks == nullptr || count > array->rows || first > array->rows - count)
        ERREXIT(common, JERR_BAD_VIRTUAL_ACCESS);
    if (self.outputPass_)
        self.Release(*array, first);
    return array->rowPointers.data() + first;
}

void JpegCoefficients::Release(Array& array, JDIMENSION first) const
{
    // The output pass asks for its rows in order: none above `first` is
    // read again.
    const size_t below = size_t(first) * array.blocksPerRow * sizeof(JBLOCK);
    // Rounded down because the page where row `first` begins is still needed. With 4096-byte pages
    // and 100 blocks of 128 bytes a row, row 1 starts at byte 12800, so 12288 bytes can go.
    const size_t upTo = below / PageBytes() * PageBytes();
    if (upTo <= array.released)
        return;
    ::madvise(reinterpret_cast<uint8_t*>(array.blocks) + array.released, upTo - array.released,
              MADV_DONTNEED);
    array.released = upTo;
}
