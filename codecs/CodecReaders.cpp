/*
 * Gives `readers` one newly made reader object for each of five codec libraries, held by shared
 * pointers so that they can outlive this call.
 */
#include "codecs/CodecReaders.h"

#include <memory>

#include "codecs/gif/GifReader.h"
#include "codecs/jpeg/JpegReader.h"
#include "codecs/png/PngReader.h"
#include "codecs/tiff/TiffReader.h"
#include "codecs/webp/WebpReader.h"

void AddCodecReaders(PictureReaders& readers)
{
    readers.Add(std::make_shared<PngReader>());
    readers.Add(std::make_shared<JpegReader>());
    readers.Add(std::make_shared<GifReader>());
    readers.Add(std::make_shared<WebpReader>());
    readers.Add(std::make_shared<TiffReader>());
}
