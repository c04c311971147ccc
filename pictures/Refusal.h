#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The messages the loader gives; they are shown to the user as they stand.
inline constexpr const char* UnknownFormatMessage = "Unknown DIB file format.";
inline constexpr const char* OutOfMemoryMessage = "Out of memory.";
inline constexpr const char* ConversionErrorMessage = "Image file conversion error.";
// "Failed to open DIB file <path>.\n"
std::string OpenFailedMessage(const std::string& path);

// Why a picture is refused. The user sees one of the four messages above;
// the reason tells apart the checks that give the same message, so a test
// (or the picture dialog's preview) can say which one it was.
enum class Refusal {
    None,

    // "Failed to open DIB file <path>.\n"
    CannotOpen,  // missing, unreadable, empty, or not a regular file

    // "Unknown DIB file format."
    NotRecognised,  // no reader knows the file's first bytes
    HeaderSize,     // a bitmap whose info header is of a size that is not read

    // "Out of memory."
    TooLarge,  // more pixels on a side or in all than the limits allow
    NoMemory,  // an allocation failed

    // "Image file conversion error."
    ReadFailed,        // the file could not be read to its end
    FileChanged,       // the file changed while it was being read
    HeaderCut,         // the file ends inside its headers
    BadSize,           // a zero or negative width, or a zero height
    BitCount,          // a bit count with no row converter
    Compression,       // a compression unknown or not fitting the bit count
    TopDownRunLength,  // a run-length picture stored top-down
    PaletteCut,        // the colour table runs past the end of the file
    MasksCut,          // the colour masks run past the end of the file
    BadMask,           // a zero colour mask, or one that is not one run of bits
    PixelOffset,       // the pixels would start at or past the end of the file
    PixelsCut,         // fewer pixel rows in the file than the header announces
    RunLengthCut,      // a run-length stream that ends before the picture does
    RunLengthOutside,  // a run-length stream that places pixels outside the picture
    Undecodable,       // a reader recognised the file but could not decode it
    TookTooLong,       // the decode ran past the load's time budget
};

// The last reason: the table of reasons (RefusalRows) has a row for each,
// in the order above, which the compiler checks.
inline constexpr Refusal LastRefusal = Refusal::TookTooLong;

// What is said of a reason: its short name, as tests and logs print it
// ("header-cut"); the message the user is shown (one of the four above;
// empty for None and for CannotOpen, whose message names the file); and the
// sentence the picture dialog's preview shows under the file, in which the
// preview puts "{kind}" (the reader's kind, or "picture"), "{kinds}" (every
// kind read), "{header-bytes}" (a bitmap's header size), "{max-side}" and
// "{max-millions}" (the limits), "{time-budget}" (the seconds a load may
// take).
struct RefusalRow {
    Refusal Reason;
    std::string_view Code;
    std::string_view Message;
    std::string_view Sentence;
};
const RefusalRow& RefusalRowOf(Refusal reason);

// The reason's short name (RefusalRow::Code).
std::string_view RefusalCode(Refusal reason);

// The message the user is shown for `reason`; `path` is used for CannotOpen
// only. Empty for Refusal::None.
std::string RefusalMessage(Refusal reason, const std::string& path = {});
