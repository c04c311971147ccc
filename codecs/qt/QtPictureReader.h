#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>

#include "pictures/PictureReader.h"

// One of Qt's image formats on the picture-format seam. The file is chosen by
// its signature, never by Qt's own guess; the size is taken from the header
// (after the EXIF orientation, which is applied) and checked against the
// limits before Qt decodes a pixel. Alpha is dropped: the colour channels
// reach the picture as they are stored, in the bottom-up RGB rows bitmaps
// give.
class QtPictureReader : public PictureReader {
public:
    // Whether a file of the kind is whole, looked at before Qt's reader is
    // given it: for formats whose Qt reader shows what it has of a file cut
    // short (JPEG, GIF) instead of failing, or trusts sizes in the file
    // beyond its end (PNG). May be null.
    using CompletenessCheck = bool (*)(std::span<const uint8_t> bytes);

    // `kind` as a person reads it ("PNG"), `qtFormat` Qt's name for the
    // format ("png"), the signatures the file may start with (a '?' in one
    // matches any byte), and the usual file name endings.
    QtPictureReader(std::string kind, QByteArray qtFormat, std::vector<std::string> signatures,
                    std::vector<std::string> extensions, CompletenessCheck complete = nullptr);

    std::string_view Kind() const override { return kind_; }
    std::vector<std::string_view> FileExtensions() const override;
    size_t SignatureLength() const override { return signatureLength_; }
    bool Recognises(std::span<const uint8_t> head) const override;
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override;
    DecodedPicture Read(std::span<const uint8_t> bytes, const PictureLimits& limits) const override;

private:
    std::string kind_;
    QByteArray qtFormat_;
    std::vector<std::string> signatures_;
    std::vector<std::string> extensions_;
    CompletenessCheck complete_;
    size_t signatureLength_ = 0;
};
