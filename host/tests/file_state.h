#pragma once
// A file's bytes and its modification time, to tell that a command left the file as it was.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct FileState
{
    std::string bytes;
    std::filesystem::file_time_type time;
    bool operator==(const FileState&) const = default;

    static FileState Of(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::string(std::istreambuf_iterator<char>(in), {}), std::filesystem::last_write_time(path)};
    }
};
