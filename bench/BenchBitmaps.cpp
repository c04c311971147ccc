/*
 * Times the bitmap decoder for the benchmark programs and manages their files on disk: a caller
 * makes a scratch directory, writes pictures into it and removes the tree afterwards, with only
 * the path passed between the calls.
 */
#include "bench/BenchBitmaps.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "pictures/bitmap/BitmapDecoder.h"

namespace bench {

void DecodeBitmapEachIteration(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    while (state.KeepRunning()) {
        DecodedPicture decoded = DecodeBitmap(bytes);
        if (!decoded.Ok()) {
            state.SkipWithError(decoded.Error.c_str());
            break;
        }
        benchmark::DoNotOptimize(decoded.Image.Data.get());
        benchmark::ClobberMemory();
    }
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a write error still held back by the stream's buffer.
    return static_cast<bool>(file.flush());
}

std::string MakeScratchDirectory(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the six X's inside pattern, so the string returned below is the directory's
    // real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace bench
