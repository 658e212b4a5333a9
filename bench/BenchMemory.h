// This process's resident memory as the kernel counts it, for the benchmarks that report it.
#pragma once

#include <fstream>
#include <string>

namespace bench {

// A size field of /proc/self/status in MiB ("VmRSS:" now, "VmHWM:" the peak so far); -1 when the
// field cannot be read.
inline double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
        }
    }
    return -1;
}

} // namespace bench
