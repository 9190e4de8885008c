#pragma once
// The project file ".TLF" of the stand-in viewer: the path of its model and the named data entries
// that plugins store in it. Entry names are keys, never paths on disk.
//
// Layout (little-endian): "TALMORA-TLF\n", uint32 version 2, uint32 model count, per model uint32
// length + its path (the file system's bytes, which need not be UTF-8), uint32 entry count, then per
// entry: uint32 length + UTF-8 name, uint32 size, the bytes, and the CRC-32 of the bytes. Version 1
// files hold one model path in place of the counted list.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace talmora
{

class TlfError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct TlfFile
{
    static constexpr uint32_t kMaxEntries = 1u << 20;
    static constexpr uint32_t kMaxNameLength = 4096;
    static constexpr uint32_t kMaxModels = 4096;

    std::vector<std::string> modelPaths;
    std::map<std::string, std::vector<uint8_t>> entries;

    // TlfError with the reason for a missing, damaged or truncated file.
    static TlfFile Read(const std::string& path);
    void Write(const std::string& path) const;
};

} // namespace talmora
