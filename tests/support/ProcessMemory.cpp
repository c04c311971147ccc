/*
 * Talks to the Linux kernel through this process's own files under /proc.
 */
#include "tests/support/ProcessMemory.h"

#include <fstream>
#include <string>

double ProcessStatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    // For a line such as "VmRSS:   2048 kB", stod skips the blanks and stops at the unit, giving
    // 2048 * 1024 = 2097152.
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stod(line.substr(prefix.size())) * 1024.0;
    return -1.0;
}

bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Flushing sends the write now, so a refusal shows in the state returned.
    clear.flush();
    return static_cast<bool>(clear);
}
