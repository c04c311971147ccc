#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/DecodedPicture.h"
#include "pictures/LoadControl.h"

// A picture whose pixels lie in its file as rows of one size, one after the
// other, each converted into one row of the picture without looking at any
// other (an uncompressed bitmap): what lets the file loader convert the rows
// as it reads them, holding only a few of them at a time, instead of reading
// the whole file first.
class StoredRows {
public:
    virtual ~StoredRows() = default;

    // What the header says of the picture: kind, size and depth, Ok().
    PictureDescription Description;
    // Where the first stored row starts in the file, how many bytes each
    // stored row takes and how many rows there are; all of them lie inside
    // the file as it was when they were found.
    uint64_t Offset = 0;
    size_t Stride = 0;
    size_t Rows = 0;

    // Converts the `count` stored rows from stored row `first` on, held one
    // after the other at `stored`, into their rows of `picture` (Description's
    // size, three bytes a pixel, rows from the bottom up). Advances `control`
    // by a unit a row and stops between rows once it is cancelled. Called
    // from several threads at once for different rows.
    virtual void Convert(const uint8_t* stored, size_t first, size_t count, uint8_t* picture,
                         LoadControl* control) const = 0;
};
