#pragma once
// Scratch folders and small file helpers of the archive tests and of the layers above.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/testkit/temp_folder.h"

// A fresh folder per test (the test kit's), addressed by file name.
class ScratchFolder
{
public:
    ScratchFolder() : m_dir(m_temp.Path()) {}
    std::string operator/(const std::string& name) const { return (m_dir / name).string(); }
    const std::filesystem::path& Path() const { return m_dir; }

private:
    TempDirectory m_temp{"ambrelon_model"};
    std::filesystem::path m_dir;
};

// Bytes that do not pack, as a picture's; the same for the same seed.
inline std::string NoiseBytes(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    return bytes;
}

// Text of numbered lines of one shape, as a model's, from line `first` on.
inline std::string ModelText(size_t size, unsigned first)
{
    std::string text;
    text.reserve(size + 64);
    for (unsigned line = first; text.size() < size; ++line)
        text +=
            "#" + std::to_string(line) + "=IFCCARTESIANPOINT((" + std::to_string(line % 977) + ".5,0.));\n";
    text.resize(size);
    return text;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs a shell command; its exit status.
inline int RunCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveProgram(const char* name)
{
    return RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}
