#pragma once

#include <cstddef>
#include <functional>

// The number of CPUs this process may run on: its affinity mask, which a
// container's or taskset's limit narrows, not the machine's core count.
// At least 1.
unsigned UsableCpuCount();

// Runs work(begin, end) over the rows [0, rows), split into up to `bands`
// consecutive bands of about equal size, each on a thread of its own; the
// calling thread takes the last band and returns once every band is done.
// A band for which no thread can be had is run by the calling thread too.
void RunRowBands(size_t rows, unsigned bands, const std::function<void(size_t, size_t)>& work);

// How many bands to split work writing `outputBytes` into: 1 below
// `parallelBytes`, otherwise the usable CPUs, at most `most`.
unsigned BandsFor(size_t outputBytes, size_t parallelBytes, unsigned most);
