/*
 * Turns measurements into the text cells of a benchmark table and prints them as lines split by
 * bars, with free text cleaned of bars and line breaks so that the columns stay countable.
 */
#include "bench/BenchTable.h"

#include <cmath>
#include <cstdio>

namespace bench {

namespace {

std::string Clean(std::string text)
{
    // The separator may not appear inside a cell.
    for (char& c : text)
        if (c == '|' || c == '\n')
            c = ' ';
    return text;
}

std::string Significant(double value, const char* unit)
{
    // Three figures are kept by size: 850 has no decimals, 12.3 one and 1.25 two; a value below 1
    // also gets two, so 0.5 prints as 0.50.
    const int digits = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    return Fixed(value, digits) + " " + unit;
}

}  // namespace

void PrintRow(const Row& row)
{
    std::printf("ROW|%s|%s|%s|%s|%s|%s\n", Clean(row.What).c_str(), Clean(row.Ours).c_str(),
                Clean(row.Reference).c_str(), Fixed(row.Ratio, row.Ratio < 0.1 ? 3 : 2).c_str(),
                Clean(row.Target).c_str(),
                row.ReportOnly ? "-"
                : row.Met      ? "yes"
                               : "NO");
    std::fflush(stdout);
}

void PrintInfo(const std::string& name, const std::string& value)
{
    std::printf("INFO|%s|%s\n", Clean(name).c_str(), Clean(value).c_str());
    std::fflush(stdout);
}

std::string Duration(double seconds)
{
    // A benchmark that did not run arrives here as NaN.
    if (!std::isfinite(seconds))
        return "n/a";
    if (seconds >= 1.0)
        return Significant(seconds, "s");
    if (seconds >= 1e-3)
        return Significant(seconds * 1e3, "ms");
    return Significant(seconds * 1e6, "us");
}

std::string Mebibytes(double bytes)
{
    return Fixed(bytes / (1024.0 * 1024.0), 1) + " MiB";
}

std::string Fixed(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace bench
