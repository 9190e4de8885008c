#pragma once
// What the independent workbook reader (platform/xls/tests/xlsx_reader.py: Python's zipfile and
// the package's XML alone) finds in an .xlsx file, one fact per line ("cell B1 s 'text'",
// "style B1 b font=Tahoma ...", "colpx 0 100", "rowpx 1 44", "merge A1:C1"). Header-only: the
// test program's AMBRELON_SOURCE_DIR locates the script.

#include <cstdio>
#include <string>
#include <vector>

namespace testkit
{

inline std::vector<std::string> ReadXlsxFacts(const std::string& path)
{
    const std::string cmd =
        "python3 '" AMBRELON_SOURCE_DIR "/platform/xls/tests/xlsx_reader.py' '" + path + "' 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(cmd.c_str(), "r");
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
    {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    if (pipe) pclose(pipe);
    return lines;
}

// The style line of a cell ("style B1 ..."), empty when the reader listed none.
inline std::string XlsxStyleOf(const std::vector<std::string>& facts, const std::string& ref)
{
    for (const auto& line : facts)
        if (line.rfind("style " + ref + " ", 0) == 0) return line;
    return {};
}

} // namespace testkit
