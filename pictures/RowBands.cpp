/*
 * Cuts a picture's rows into consecutive bands and runs them on short-lived threads, with BandsFor
 * choosing how many bands pay off for the output size and usable CPUs.
 */
#include "pictures/RowBands.h"

#include <algorithm>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

unsigned UsableCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

void RunRowBands(size_t rows, unsigned bands, const std::function<void(size_t, size_t)>& work)
{
    // No more bands than rows, so no band is empty; zero rows still make one call, work(0, 0).
    bands = std::max(1u, static_cast<unsigned>(std::min<size_t>(bands, std::max<size_t>(rows, 1))));
    std::vector<std::thread> threads;
    size_t begin = 0;
    for (unsigned band = 1; band < bands; ++band) {
        // Ten rows in four bands end at 2, 5, 7 and 10.
        const size_t end = rows * band / bands;
        try {
            threads.emplace_back([&work, begin, end] { work(begin, end); });
        } catch (const std::system_error&) {
            // No thread to be had: the rest is left for the calling thread.
            break;
        }
        begin = end;
    }
    work(begin, rows);
    for (std::thread& thread : threads)
        thread.join();
}

unsigned BandsFor(size_t outputBytes, size_t parallelBytes, unsigned most)
{
    if (outputBytes < parallelBytes)
        return 1;
    return std::clamp(UsableCpuCount(), 1u, std::max(most, 1u));
}
