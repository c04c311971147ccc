/*
 * Runs the registered benchmarks through Google Benchmark's own command-line flags, while a
 * reporter that still prints the usual report collects the medians into a map that callers then
 * look up by name.
 */
#include "bench/MedianRunner.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <limits>
#include <vector>

namespace bench {

namespace {

// Shows Google Benchmark's usual report and keeps each median.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : benchmark::ConsoleReporter(OO_None)
    {
        SetOutputStream(&std::cerr);
        SetErrorStream(&std::cerr);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" ||
                run.error_occurred)
                continue;
            // The adjusted time is in the benchmark's own unit, so 12.5 ms is divided by 1000 to
            // give 0.0125 s. The key is function_name because the full run name also carries
            // suffixes such as the minimum time.
            Medians[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> Medians;
};

}  // namespace

std::map<std::string, double> RunMedians(int argc, char** argv, int repetitions)
{
    std::vector<std::string> arguments = {
        argv[0],
        "--benchmark_repetitions=" + std::to_string(repetitions),
        "--benchmark_enable_random_interleaving=true",
        "--benchmark_report_aggregates_only=true",
    };
    // The caller's flags come after the defaults, so where both set the same one the later takes
    // effect.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string& a : arguments)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, pointers.data());

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Medians;
}

double MedianOf(const std::map<std::string, double>& medians, const std::string& name)
{
    // NaN compares false, so a missing time cannot meet a limit.
    const auto found = medians.find(name);
    return found == medians.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

}  // namespace bench
