#include "codecs/qt/ImageFromRgb.h"

#include <algorithm>

QImage ImageFromRgb(const RgbImage& image)
{
    QImage result(image.SizeX, image.SizeY, QImage::Format_RGB888);
    // A QImage that cannot be allocated is null; its rows are not there.
    if (result.isNull())
        return result;
    const qsizetype rowBytes = qsizetype(image.SizeX) * 3;
    for (int y = 0; y < image.SizeY; ++y) {
        // The picture's rows run bottom-up; the image's top-down.
        const uint8_t* row = image.Data.get() + qsizetype(image.SizeY - 1 - y) * rowBytes;
        std::copy(row, row + rowBytes, result.scanLine(y));
    }
    return result;
}
