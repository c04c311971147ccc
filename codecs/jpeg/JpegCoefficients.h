#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

// Where libjpeg keeps a multi-scan (progressive) picture's coefficients
// while its scans come in: libjpeg asks its memory manager for them as
// "virtual block arrays", and these take that part of it over.
//
// Each array is one anonymous mapping, zero until written, so only the
// blocks a scan reaches take memory. Once every scan is in and the pixels
// are being made, the picture's rows are read top to bottom and never again:
// the rows above the one being read are given back to the system as the
// output pass goes down, so that the coefficients shrink while the picture
// grows instead of both being held whole.
class JpegCoefficients {
public:
    JpegCoefficients() = default;
    ~JpegCoefficients();
    JpegCoefficients(const JpegCoefficients&) = delete;
    JpegCoefficients& operator=(const JpegCoefficients&) = delete;

    // Puts these arrays in place of libjpeg's in `info`'s memory manager;
    // `info.client_data` is set to this object. Call once, after
    // jpeg_create_decompress.
    void Install(jpeg_decompress_struct& info);

    // From now on the arrays are read for the output pass only, top down.
    void StartOutputPass() { outputPass_ = true; }

private:
    struct Array {
        JDIMENSION blocksPerRow = 0;
        JDIMENSION rows = 0;
        JBLOCK* blocks = nullptr;
        size_t bytes = 0;
        size_t released = 0;  // bytes from the start given back
        std::vector<JBLOCKROW> rowPointers;
    };

    static jvirt_barray_ptr Request(j_common_ptr common, int pool, boolean preZero,
                                    JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess);
    static void Realize(j_common_ptr common);
    static JBLOCKARRAY Access(j_common_ptr common, jvirt_barray_ptr handle, JDIMENSION first,
                              JDIMENSION count, boolean writable);
    void Release(Array& array, JDIMENSION first) const;

    std::vector<std::unique_ptr<Array>> arrays_;
    void (*realizeOwn_)(j_common_ptr) = nullptr;
    bool outputPass_ = false;
};
