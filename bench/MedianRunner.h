#pragma once

#include <map>
#include <string>

namespace bench {

// Runs the benchmarks registered with Google Benchmark: each is repeated
// `repetitions` times, the repetitions of all of them interleaved in random
// order so that ours and its reference see the same state of the machine.
// Google Benchmark's own report goes to standard error. Returns the median
// real time per iteration, in seconds, of each benchmark that ran without
// error, by the name it was registered under. Command-line flags given to
// the program (--benchmark_filter=..., --benchmark_repetitions=...) override
// these settings.
std::map<std::string, double> RunMedians(int argc, char** argv, int repetitions);

// The median of `name`, or NaN when it did not run.
double MedianOf(const std::map<std::string, double>& medians, const std::string& name);

}  // namespace bench
