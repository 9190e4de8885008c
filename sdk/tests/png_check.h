#pragma once
// Runs the independent PNG reader (png_check.py) on a file: "ok W H x,y=r,g,b ..." or "bad: ...".

#include <cstdio>
#include <memory>
#include <string>

inline std::string CheckPng(const std::string& file, const std::string& pixels)
{
    std::string command = "python3 '" + std::string(AMBRELON_SOURCE_DIR) + "/sdk/tests/png_check.py' '" +
                          file + "' " + pixels + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}
