#pragma once
// A 16-byte GUID value, copied as 16 raw bytes.

#include <cstdint>
#include <cstring>

namespace zm
{

struct Guid
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    friend bool operator==(const Guid& a, const Guid& b) { return std::memcmp(&a, &b, sizeof(Guid)) == 0; }
};

static_assert(sizeof(Guid) == 16);

} // namespace zm
