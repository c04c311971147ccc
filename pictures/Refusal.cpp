/*
 * Turns a refusal reason into the texts that go with it, through one constant table indexed by the
 * reason's numeric value. The lookups for the code and for the user's message both go through the
 * same bounds-checked row access, so a value outside the table still gets an answer. A file that
 * cannot be opened is the exception: its message is built at run time because it holds the path.
 * Nothing here changes after compilation, so calls may come from several threads at once.
 */
#include "pictures/Refusal.h"

#include <array>

namespace {

// Every reason, in the enumeration's order.
constexpr std::array<RefusalRow, size_t(LastRefusal) + 1> RefusalRows = {{
    {Refusal::None, "none", "", ""},
    {Refusal::CannotOpen, "cannot-open", "", "The file cannot be opened, or is empty"},
    {Refusal::NotRecognised, "not-recognised", UnknownFormatMessage,
     "Not a picture of a kind read here ({kinds})"},
    {Refusal::HeaderSize, "header-size", UnknownFormatMessage,
     "A bitmap with a {header-bytes}-byte header, which is not read"},
    {Refusal::TooLarge, "too-large", OutOfMemoryMessage,
     "Too large: more than {max-side} pixels on a side or {max-millions} million in all"},
    {Refusal::NoMemory, "no-memory", OutOfMemoryMessage, "Not enough memory to read it"},
    {Refusal::ReadFailed, "read-failed", ConversionErrorMessage,
     "The file could not be read to its end"},
    {Refusal::FileChanged, "file-changed", ConversionErrorMessage,
     "The file changed while it was being read"},
    {Refusal::HeaderCut, "header-cut", ConversionErrorMessage,
     "A bitmap that ends inside its header"},
    {Refusal::BadSize, "bad-size", ConversionErrorMessage,
     "A bitmap with no pixels: its width or height is zero or negative"},
    {Refusal::BitCount, "bit-count", ConversionErrorMessage,
     "A bitmap with a number of bits per pixel that is not read"},
    {Refusal::Compression, "compression", ConversionErrorMessage,
     "A bitmap compressed in a way that is not read"},
    {Refusal::TopDownRunLength, "top-down-run-length", ConversionErrorMessage,
     "A run-length bitmap stored top-down, which is not read"},
    {Refusal::PaletteCut, "palette-cut", ConversionErrorMessage,
     "A bitmap whose colour table runs past the end of the file"},
    {Refusal::MasksCut, "masks-cut", ConversionErrorMessage,
     "A bitmap whose colour masks run past the end of the file"},
    {Refusal::BadMask, "bad-mask", ConversionErrorMessage,
     "A bitmap with an empty or split colour mask"},
    {Refusal::PixelOffset, "pixel-offset", ConversionErrorMessage,
     "A bitmap whose pixels would start past the end of the file"},
    {Refusal::PixelsCut, "pixels-cut", ConversionErrorMessage,
     "A bitmap cut short: the file ends before its last row"},
    {Refusal::RunLengthCut, "run-length-cut", ConversionErrorMessage,
     "A bitmap cut short: its compressed pixels end early"},
    {Refusal::RunLengthOutside, "run-length-outside", ConversionErrorMessage,
     "A bitmap whose compressed pixels fall outside the picture"},
    {Refusal::Undecodable, "undecodable", ConversionErrorMessage,
     "A {kind} file that cannot be decoded: it is damaged or cut short"},
    {Refusal::TookTooLong, "took-too-long", ConversionErrorMessage,
     "A {kind} file that takes too long to decode: stopped after {time-budget} seconds"},
}};

// Compares each row's Reason with its own index, because RefusalRowOf finds rows by position
// alone: two swapped rows would otherwise give each other's texts. A row forgotten at the end
// leaves an element with an empty Code, which fails here as well.
constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < RefusalRows.size(); ++i)
        if (RefusalRows[i].Reason != Refusal(i) || RefusalRows[i].Code.empty())
            return false;
    return true;
}
static_assert(RowsInOrder(), "RefusalRows has one row for each Refusal, in its order");

}  // namespace

std::string OpenFailedMessage(const std::string& path)
{
    // Plain concatenation: the path is shown as it stands, never interpreted.
    return "Failed to open DIB file " + path + ".\n";
}

const RefusalRow& RefusalRowOf(Refusal reason)
{
    // A value outside the enumeration is told as any failure of the
    // loader's own, with no sentence of its own.
    static constexpr RefusalRow Unknown = {Refusal::Undecodable, "unknown-reason",
                                           ConversionErrorMessage, ""};
    // A negative value becomes a huge index in this unsigned cast, so the single comparison below
    // rejects it too.
    const auto index = static_cast<size_t>(reason);
    if (index < RefusalRows.size())
        return RefusalRows[index];
    return Unknown;
}

// The view points into a string literal, so it stays valid after the call.
std::string_view RefusalCode(Refusal reason)
{
    return RefusalRowOf(reason).Code;
}

// The path matters only for CannotOpen, whose table row has an empty Message; other reasons ignore
// it. None gives an empty string, which callers can store as "no error".
std::string RefusalMessage(Refusal reason, const std::string& path)
{
    if (reason == Refusal::CannotOpen)
        return OpenFailedMessage(path);
    return std::string(RefusalRowOf(reason).Message);
}
