// The PNG pictures of failed frames: readable by another reader, with the
// size and the pixels they were given, top row first.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <vector>

#include "tests/support/PngFile.h"
#include "tests/support/ScratchDirectory.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Read back with libpng's own reader, as RGB.
Picture Read(const std::string& path)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0)
        ADD_FAILURE() << path << ": " << image.message;
    png_image_free(&image);
    return picture;
}

TEST(PngFile, ReadsBackWithItsSizeAndPixels)
{
    const ScratchDirectory dir;
    // 3 x 2 with a row of odd length; every pixel its own colour.
    const std::vector<uint8_t> rgb = {255, 0,  0,  0,  255, 0,  0,  0,  255,
                                      10,  20, 30, 40, 50,  60, 70, 80, 90};
    const std::string path = (dir.path() / "picture.png").string();
    ASSERT_TRUE(WritePngFile(path, 3, 2, rgb));
    const Picture back = Read(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgb, rgb);
}

TEST(PngFile, LargeFramesToo)
{
    const ScratchDirectory dir;
    const int width = 640, height = 480;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 7 + i / 1913);
    const std::string path = (dir.path() / "frame.png").string();
    ASSERT_TRUE(WritePngFile(path, width, height, rgb));
    EXPECT_EQ(Read(path).rgb, rgb);
}

TEST(PngFile, RefusesPixelsThatDoNotFitTheSize)
{
    const ScratchDirectory dir;
    const std::vector<uint8_t> rgb(12, 0);
    EXPECT_FALSE(WritePngFile((dir.path() / "short.png").string(), 3, 2, rgb));
    EXPECT_FALSE(WritePngFile((dir.path() / "empty.png").string(), 0, 4, {}));
    EXPECT_FALSE(WritePngFile((dir.path() / "missing/dir.png").string(), 2, 2, rgb));
}

}  // namespace
