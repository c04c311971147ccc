#pragma once

#include <cstdint>
#include <string>

#include "pictures/Refusal.h"
#include "pictures/RgbImage.h"

// The outcome of reading a picture: the picture, or the reason there is none
// and the message that tells the user (Reason is None, and Error empty,
// exactly when Image holds a picture).
struct DecodedPicture {
    RgbImage Image;
    // The kind of picture, as its reader names it ("Bitmap"); empty when no
    // reader recognised the file.
    std::string Kind;
    int BitsPerPixel = 0;
    Refusal Reason = Refusal::None;
    std::string Error;

    bool Ok() const { return Reason == Refusal::None; }

    static DecodedPicture Refused(Refusal reason, const std::string& path = {})
    {
        DecodedPicture result;
        result.Reason = reason;
        result.Error = RefusalMessage(reason, path);
        return result;
    }
};

// What a picture's header says, without its pixels being decoded: enough to
// show the kind and size of a file, or why it would be refused, before it is
// loaded. A description that is Ok() can still fail to decode when the
// fault lies in the pixel data (a run-length stream that ends early).
struct PictureDescription {
    std::string Kind;
    int32_t Width = 0;
    int32_t Height = 0;
    int BitsPerPixel = 0;
    // How the pixels are stored, as a person reads it ("24 bits per pixel",
    // "16 bits per channel, with alpha"); may be empty.
    std::string PixelDepth;
    Refusal Reason = Refusal::None;
    std::string Error;
    // For a bitmap refused for its header size (HeaderSize): that size.
    uint32_t HeaderBytes = 0;

    bool Ok() const { return Reason == Refusal::None; }

    static PictureDescription Refused(Refusal reason, const std::string& path = {})
    {
        PictureDescription result;
        result.Reason = reason;
        result.Error = RefusalMessage(reason, path);
        return result;
    }
};
