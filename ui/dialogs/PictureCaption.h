#pragma once

#include <cstdint>
#include <span>

#include <QString>

#include "pictures/DecodedPicture.h"

// What the picture dialog's preview says under a file.

// A readable picture: its kind, size and depth ("PNG, 512 x 336, 8 bits per
// channel").
QString PictureCaption(const PictureDescription& description);

// Why a file would be refused, as a sentence a person understands ("Not a
// picture: the file starts with text"). `head` is the file's first bytes,
// which tell text from other files no reader knows.
QString RefusalSentence(const PictureDescription& description, std::span<const uint8_t> head);
