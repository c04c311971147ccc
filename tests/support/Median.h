#pragma once

#include <algorithm>
#include <vector>

// The median of `values`: the middle one, or the mean of the two middle ones.
// NaN for no values.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0 / 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
