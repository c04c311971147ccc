#pragma once

// One line of the benchmark table. Each program prints its rows on standard
// output as
//   ROW|what|ours|reference|ratio|target|met
// and anything else it has to say on standard error; scripts/bench gathers
// the rows of all programs into one table. INFO|name|value lines describe
// the machine.

#include <string>

namespace bench {

struct Row {
    std::string What;
    std::string Ours;
    std::string Reference;
    double Ratio = 0.0;  // ours / reference unless the target says otherwise
    std::string Target;
    bool Met = false;
    // A figure shown for what it tells, with no target of its own: its
    // target column says why, and the last column shows "-".
    bool ReportOnly = false;
};

void PrintRow(const Row& row);
void PrintInfo(const std::string& name, const std::string& value);

// "12.3 ms", "850 us", "1.25 s": three significant figures.
std::string Duration(double seconds);
// "123.4 MiB".
std::string Mebibytes(double bytes);
// A number with `digits` digits after the point.
std::string Fixed(double value, int digits);

}  // namespace bench
