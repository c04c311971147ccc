// Memory of the real program around loading a 4096 x 4096 24-bit picture
// as the material: the main window is up, the picture dialog answers with
// the file, and Button1Click loads it (LoadTextureSlot through the window's
// slots and view) and draws a frame. Resident memory is read from
// /proc/self/status before the load, at its peak (VmHWM, reset just before
// the load) and after it.
//
// The reference is the program before the load plus one copy of the
// decoded picture. Once the texture is built the decoded pixels must be
// gone: after the load the program may hold only what it held before plus
// the texture, whose size is measured by uploading the same pixels once
// more from memory. While it loads, the program may hold at most a quarter
// more than the decoded picture and its texture together.

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/ShownForm.h"
#include "pictures/files/PictureFile.h"
#include "render/GL.h"
#include "render/TextureSlots.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/form/Unit1.h"
#include "ui/view/ViewSurface.h"

namespace {

constexpr int Side = 4096;

void Settle()
{
    glFinish();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    // memory_bench [WIDTH HEIGHT]: another size than 4096 x 4096, such as a
    // photo's 6000 x 4000, which is scaled to 4096 x 4096 on its way.
    int width = Side;
    int height = Side;
    if (argc >= 3) {
        char* widthEnd = nullptr;
        char* heightEnd = nullptr;
        width = static_cast<int>(std::strtol(argv[1], &widthEnd, 10));
        height = static_cast<int>(std::strtol(argv[2], &heightEnd, 10));
        if (*widthEnd != '\0' || *heightEnd != '\0' || width <= 0 || height <= 0) {
            std::fprintf(stderr, "usage: memory_bench [WIDTH HEIGHT]\n");
            return 2;
        }
    }
    // The picture is made and written before anything is measured; its bytes
    // are freed again.
    const std::string dir = bench::MakeScratchDirectory("velloria-memory");
    const std::string path = dir + "/picture.bmp";
    if (!bench::WriteFile(path, bench::Bitmap24(width, height))) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }

    QApplication application(argc, argv);
    ScriptedDialogs dialogs;
    dialogs.pictureAnswers.push_back(QString::fromStdString(path));
    TForm1 form(dialogs, {}, std::string(VELLORIA_SOURCE_DIR) + "/data/bg.dat");
    if (!bench::ShowStartedForm(form))
        return 1;
    Settle();

    const double before = ProcessStatusBytes("VmRSS");
    const bool peakReset = ResetPeakResident();
    form.Button1Click();
    // The load runs on a worker and ends in the event loop.
    if (!QTest::qWaitFor([&form] { return !form.PictureLoading(); }, 60000))
        std::fprintf(stderr, "the load did not end\n");
    Settle();
    const double peak = ProcessStatusBytes("VmHWM");
    const double after = ProcessStatusBytes("VmRSS");
    const bool loaded = dialogs.messages.empty() && form.Slots[MaterialSlot] != 0 &&
                        form.Settings.PictureFileName == path;
    if (!loaded)
        std::fprintf(stderr, "the picture was not loaded\n");
    if (!peakReset)
        std::fprintf(stderr, "VmHWM could not be reset: the peak is the process's\n");

    // The texture alone: the same pixels uploaded once more from memory.
    DecodedPicture decoded = LoadPictureFile(path);
    Settle();
    const double holding = ProcessStatusBytes("VmRSS");
    TextureSlots spare = {0, 0};
    const bool uploaded = decoded.Ok() && UploadTextureSlot(spare, 0, decoded.Image).empty();
    Settle();
    const double texture = ProcessStatusBytes("VmRSS") - holding;
    glDeleteTextures(1, &spare[0]);

    const double decodedBytes = static_cast<double>(bench::DecodedBytes(width, height));
    const double reference = before + decodedBytes;
    // A decoded picture still held would add its size (48 MiB at 4096 x
    // 4096); a quarter of it is left for the allocator's and the driver's
    // slack.
    const double allowed = before + texture + decodedBytes / 4;
    std::fprintf(
        stderr,
        "before %.1f MiB, peak %.1f MiB, after %.1f MiB, texture %.1f MiB, decoded %.1f MiB\n",
        before / 1048576, peak / 1048576, after / 1048576, texture / 1048576,
        decodedBytes / 1048576);
    char what[80];
    std::snprintf(what, sizeof what, "peak RSS, %dx%d picture loaded by Button1Click", width,
                  height);
    bench::PrintRow({what, "peak " + bench::Mebibytes(peak) + ", after " + bench::Mebibytes(after),
                     "before " + bench::Mebibytes(before) + " + decoded " +
                         bench::Mebibytes(decodedBytes) + "; texture " + bench::Mebibytes(texture),
                     peak / reference,
                     "decoded pixels freed: after <= before + texture + 12 MiB; "
                     "peak <= before + 1.25 x (decoded + texture)",
                     loaded && uploaded && after <= allowed &&
                         peak - before <= 1.25 * (decodedBytes + texture)});
    bench::RemoveTree(dir);
    return 0;
}
