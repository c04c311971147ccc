// Writes the sample pictures the picture dialog opens on, each in another of
// the formats the program reads:
//
//     make-samples [OUTPUT_DIRECTORY]      (default: samples)
//
//   checker.bmp     256 x 256   a two-tone checker board, 24-bit bitmap
//   wood-grain.jpg  512 x 512   growth rings in warm browns, JPEG
//   marble.webp     512 x 512   white marble with grey veins, WebP
//   uv-grid.png     1024 x 1024 a UV test grid, lettered A-H by 1-8, PNG
//
// Everything is computed from fixed numbers (no clock, no random seed from
// outside, no fonts), so every run writes the same pictures. scripts/samples
// (make samples) builds and runs it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace {

// A hash of a lattice point to 0..1, the same on every machine.
double Lattice(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double Smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Value noise, wrapping every `period` cells so that the pictures tile.
double Noise(double x, double y, int period, uint32_t seed)
{
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    const double tx = Smooth(x - ix);
    const double ty = Smooth(y - iy);
    const auto at = [&](int cx, int cy) {
        return Lattice(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
    };
    const double top = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
    const double bottom = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Several octaves of Noise, 0..1.
double Turbulence(double x, double y, int period, uint32_t seed)
{
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int octave = 0; octave < 5; ++octave) {
        sum += weight * Noise(x, y, period, seed + uint32_t(octave));
        total += weight;
        x *= 2;
        y *= 2;
        period *= 2;
        weight *= 0.5;
    }
    return sum / total;
}

QRgb Mix(QRgb a, QRgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto channel = [t](int from, int to) { return int(std::lround(from + (to - from) * t)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)),
                channel(qBlue(a), qBlue(b)));
}

QImage Checker()
{
    constexpr int Side = 256;
    constexpr int Square = 32;
    QImage image(Side, Side, QImage::Format_RGB888);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            image.setPixel(x, y,
                           ((x / Square + y / Square) % 2) != 0 ? qRgb(46, 52, 64)
                                                                : qRgb(236, 239, 244));
    return image;
}

QImage WoodGrain()
{
    constexpr int Side = 512;
    const QRgb light = qRgb(222, 170, 112);
    const QRgb dark = qRgb(140, 84, 42);
    QImage image(Side, Side, QImage::Format_RGB32);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const double u = double(x) / Side;
            const double v = double(y) / Side;
            // Rings about a centre far to the left, stretched along the board
            // and bent by noise.
            const double dx = (u + 0.9) * 3.0;
            const double dy = (v - 0.5) * 9.0;
            const double bend = Turbulence(u * 4, v * 16, 4, 11) * 1.6;
            const double rings = std::sqrt(dx * dx + dy * dy) * 7.0 + bend;
            const double ring = std::pow(0.5 + 0.5 * std::sin(rings * 2 * M_PI), 3.0);
            const double fibre = Noise(u * 6, v * 220, 6, 23) * 0.25;
            image.setPixel(x, y, Mix(light, dark, ring * 0.75 + fibre));
        }
    }
    return image;
}

QImage Marble()
{
    constexpr int Side = 512;
    const QRgb stone = qRgb(236, 234, 228);
    const QRgb vein = qRgb(92, 96, 104);
    QImage image(Side, Side, QImage::Format_RGB32);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const double u = double(x) / Side;
            const double v = double(y) / Side;
            const double t = Turbulence(u * 4, v * 4, 4, 37);
            const double veins = std::abs(std::sin((u * 2 + v * 2 + t * 2.5) * M_PI));
            const double cloud = Turbulence(u * 8, v * 8, 8, 53) * 0.15;
            image.setPixel(x, y, Mix(stone, vein, std::pow(1.0 - veins, 4.0) * 0.85 + cloud));
        }
    }
    return image;
}

// Glyphs of three by five cells, row by row, for the grid's labels.
const std::array<const char*, 16> Glyphs = {
    ".#.#.#####.##.#",  // A
    "##.#.###.#.###.",  // B
    ".###..#..#...##",  // C
    "##.#.##.##.###.",  // D
    "####..##.#..###",  // E
    "####..##.#..#..",  // F
    ".###..#.##.#.##",  // G
    "#.##.#####.##.#",  // H
    ".#.##..#..#.###",  // 1
    "##...#.#.#..###",  // 2
    "##...#.#...###.",  // 3
    "#.##.####..#..#",  // 4
    "####..##...###.",  // 5
    ".###..####.####",  // 6
    "###..#.#..#..#.",  // 7
    "####.#####.####",  // 8
};

void DrawGlyph(QPainter& painter, const char* glyph, int left, int top, int cell)
{
    for (int i = 0; i < 15; ++i) {
        if (glyph[i] == '#')
            painter.fillRect(left + (i % 3) * cell, top + (i / 3) * cell, cell, cell, Qt::white);
    }
}

QImage UvGrid()
{
    constexpr int Side = 1024;
    constexpr int Cells = 8;
    constexpr int Cell = Side / Cells;
    QImage image(Side, Side, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < Cells; ++row) {
        for (int column = 0; column < Cells; ++column) {
            // Hue across, lightness down: every cell differs from its
            // neighbours, and the picture's turn shows at once.
            const QColor colour = QColor::fromHsv((column * 360 / Cells + row * 17) % 360,
                                                  150 + row * 10, 120 + (Cells - row) * 12);
            painter.fillRect(column * Cell, row * Cell, Cell, Cell, colour);
            // Letter and digit inside the first quarter cells, clear of the
            // lines.
            DrawGlyph(painter, Glyphs[size_t(column)], column * Cell + 38, row * Cell + 33, 6);
            DrawGlyph(painter, Glyphs[size_t(8 + Cells - 1 - row)], column * Cell + 70,
                      row * Cell + 33, 6);
        }
    }
    // Thin lines every sixteenth, thick ones every cell.
    for (int i = 0; i <= Side; i += Cell / 4) {
        const int width = i % Cell == 0 ? 4 : 1;
        painter.fillRect(i - width / 2, 0, width, Side, QColor(20, 20, 20));
        painter.fillRect(0, i - width / 2, Side, width, QColor(20, 20, 20));
    }
    painter.end();
    return image;
}

bool Save(const QImage& image, const QString& path, const char* format, int quality)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "make-samples: %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("samples");
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "make-samples: cannot make %s\n", qPrintable(output));
        return 1;
    }
    const QDir dir(output);
    const bool written =
        Save(Checker(), dir.filePath(QStringLiteral("checker.bmp")), "BMP", -1) &&
        Save(WoodGrain(), dir.filePath(QStringLiteral("wood-grain.jpg")), "JPEG", 88) &&
        Save(Marble(), dir.filePath(QStringLiteral("marble.webp")), "WEBP", 85) &&
        Save(UvGrid(), dir.filePath(QStringLiteral("uv-grid.png")), "PNG", -1);
    return written ? 0 : 1;
}
