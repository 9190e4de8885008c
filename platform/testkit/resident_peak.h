#pragma once
// The peak resident size of this process above where it stood when the object was made: the
// kernel's record of the peak starts again then. Measure in a process of its own (a child) where
// what came before would blur the base.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace testkit
{

// A figure of /proc/self/status ("VmRSS", "VmHWM"), in KiB; -1 when it is not there.
inline long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

class ResidentPeak
{
public:
    ResidentPeak()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = StatusKiB("VmRSS");
    }
    // The highest resident size since the object was made, above the resident size then.
    double MiBAbove() const { return static_cast<double>(StatusKiB("VmHWM") - m_base) / 1024.0; }
    // The highest resident size since the object was made.
    double MiB() const { return static_cast<double>(StatusKiB("VmHWM")) / 1024.0; }

private:
    long m_base = 0;
};

} // namespace testkit
