#pragma once

// A memory figure of this process from /proc/self/status, in bytes: "VmRSS"
// (resident now), "VmHWM" (resident at its peak). Negative when the field
// cannot be read.
double ProcessStatusBytes(const char* field);

// Starts VmHWM again from the current resident size. False when the kernel
// refused.
bool ResetPeakResident();
