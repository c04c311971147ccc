#pragma once

#include <cstdint>
#include <span>

#include <QString>

#include "pictures/DecodedPicture.h"
#include "pictures/files/PictureReaders.h"

// What the picture dialog's preview says under a file.

// A readable picture: its kind, size and depth ("PNG, 512 x 336, 8 bits per
// channel").
QString PictureCaption(const PictureDescription& description);

// Why a file would be refused, as a sentence a person understands ("Not a
// picture: the file starts with text"). `head` is the file's first bytes,
// which tell text from other files no reader knows.
QString RefusalSentence(const PictureDescription& description, std::span<const uint8_t> head);

// RefusalSentence for the file at `path`, whose first bytes it reads.
QString RefusalSentenceOfFile(const QString& path, const PictureDescription& refused);

// Why a sampled read refused its file: the whole picture's refusal from its
// header, else the sample's (a fault in the pixels, which the header did not
// show). Refusal::None when both were read.
PictureDescription SampledRefusal(const SampledPicture& picture, const std::string& path);

// The detail line of an "Error" box that refused the file at `path` with the
// loader's `message`: the file and, in words, the reason, as the picture
// dialog's preview says it ("/p/notes.bmp: Not a picture: the file starts
// with text."). The reason is the file's as it reads now, except for a load
// that `reason` says ran out of time, which the file does not show.
QString RefusalDetail(const QString& path, const std::string& message,
                      Refusal reason = Refusal::None);
