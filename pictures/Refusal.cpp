#include "pictures/Refusal.h"

std::string OpenFailedMessage(const std::string& path)
{
    // Plain concatenation: the path is shown as it stands, never interpreted.
    return "Failed to open DIB file " + path + ".\n";
}

std::string_view RefusalCode(Refusal reason)
{
    switch (reason) {
    case Refusal::None:
        return "none";
    case Refusal::CannotOpen:
        return "cannot-open";
    case Refusal::NotRecognised:
        return "not-recognised";
    case Refusal::HeaderSize:
        return "header-size";
    case Refusal::TooLarge:
        return "too-large";
    case Refusal::NoMemory:
        return "no-memory";
    case Refusal::ReadFailed:
        return "read-failed";
    case Refusal::FileChanged:
        return "file-changed";
    case Refusal::HeaderCut:
        return "header-cut";
    case Refusal::BadSize:
        return "bad-size";
    case Refusal::BitCount:
        return "bit-count";
    case Refusal::Compression:
        return "compression";
    case Refusal::TopDownRunLength:
        return "top-down-run-length";
    case Refusal::PaletteCut:
        return "palette-cut";
    case Refusal::MasksCut:
        return "masks-cut";
    case Refusal::BadMask:
        return "bad-mask";
    case Refusal::PixelOffset:
        return "pixel-offset";
    case Refusal::PixelsCut:
        return "pixels-cut";
    case Refusal::RunLengthCut:
        return "run-length-cut";
    case Refusal::RunLengthOutside:
        return "run-length-outside";
    case Refusal::Undecodable:
        return "undecodable";
    }
    return "unknown-reason";
}

std::string RefusalMessage(Refusal reason, const std::string& path)
{
    switch (reason) {
    case Refusal::None:
        return {};
    case Refusal::CannotOpen:
        return OpenFailedMessage(path);
    case Refusal::NotRecognised:
    case Refusal::HeaderSize:
        return UnknownFormatMessage;
    case Refusal::TooLarge:
    case Refusal::NoMemory:
        return OutOfMemoryMessage;
    case Refusal::ReadFailed:
    case Refusal::FileChanged:
    case Refusal::HeaderCut:
    case Refusal::BadSize:
    case Refusal::BitCount:
    case Refusal::Compression:
    case Refusal::TopDownRunLength:
    case Refusal::PaletteCut:
    case Refusal::MasksCut:
    case Refusal::BadMask:
    case Refusal::PixelOffset:
    case Refusal::PixelsCut:
    case Refusal::RunLengthCut:
    case Refusal::RunLengthOutside:
    case Refusal::Undecodable:
        break;
    }
    return ConversionErrorMessage;
}
