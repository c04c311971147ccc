#pragma once

#include "pictures/files/PictureReaders.h"

// Adds the codecs' own readers (codecs/CodecReaders.h) first, then Qt's
// readers for the formats that start with a signature of their own and that
// no codec reader reads: of PNG, JPEG, GIF, WebP and TIFF, each only when Qt
// has a plug-in for it. Formats Qt can only guess at (TGA, WBMP and the like) are left out, so
// that a damaged bitmap is never read as one of them. Also sets Qt's
// allocation limit to what the largest picture `limits` allow can take.
// Once per set of readers; later calls change nothing.
void RegisterQtPictureReaders(PictureReaders& readers = ProgramPictureReaders(),
                              const PictureLimits& limits = ProgramPictureLimits);

// Whether a JPEG file holds the end of its picture: Qt's reader shows a file
// cut short with its missing rows grey rather than failing.
bool JpegHasEndOfImage(std::span<const uint8_t> bytes);

// Whether a PNG file is whole: every chunk fits in what is left of the file,
// up to the end chunk. libpng takes a chunk's length on trust and allocates
// it before reading, so a length past the end of the file is refused before
// libpng sees it.
bool PngChunksFit(std::span<const uint8_t> bytes);

// Whether a GIF file holds the whole of its first frame, which is the one
// shown: Qt's reader shows a frame cut short as far as it goes.
bool GifHasFirstFrame(std::span<const uint8_t> bytes);
