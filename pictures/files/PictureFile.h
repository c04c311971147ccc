#pragma once

#include <string>

#include "pictures/DecodedPicture.h"
#include "pictures/files/PictureReaders.h"

// Reads the picture file at `path` into memory of its own and decodes it with
// the reader its first bytes call for (see DecodePicture); a picture whose
// reader finds its pixels stored as rows (StoredRows) is converted a band of
// rows at a time as it is read, so the whole file is never held. The file is
// read, never mapped: another program truncating or rewriting it meanwhile
// cannot take the bytes away from under the decoder. Fails with
// - OpenFailedMessage(path), Refusal::CannotOpen: the file cannot be opened,
//   is empty, or is not a regular file (a directory, FIFO or device; never
//   blocks on a FIFO);
// - UnknownFormatMessage, Refusal::NotRecognised: no reader knows its first
//   bytes (the rest of the file is then not read);
// - ConversionErrorMessage, Refusal::FileChanged or ReadFailed: the file
//   changed while it was read, or could not be read to its end;
// - OutOfMemoryMessage, Refusal::NoMemory: no memory to read it into;
// - otherwise as DecodePicture.
// With a `control`, decodes watched by it (see DecodeWithReader).
DecodedPicture LoadPictureFile(const std::string& path,
                               const PictureReaders& readers = ProgramPictureReaders(),
                               const PictureLimits& limits = ProgramPictureLimits,
                               LoadControl* control = nullptr);

// LoadPictureFile for a preview: the file is read the same way and refused
// for the same reasons, the whole picture against `limits` from its header,
// but only a sample of at most `longest` pixels on the longer side is decoded
// (DecodeSampledPicture).
SampledPicture LoadSampledPictureFile(const std::string& path, int32_t longest,
                                      const PictureReaders& readers = ProgramPictureReaders(),
                                      const PictureLimits& limits = ProgramPictureLimits);

// The header-only step for a file: reads it as LoadPictureFile does, then
// describes it without decoding its pixels.
PictureDescription DescribePictureFile(const std::string& path,
                                       const PictureReaders& readers = ProgramPictureReaders(),
                                       const PictureLimits& limits = ProgramPictureLimits);
