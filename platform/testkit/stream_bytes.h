#pragma once
// Test support: a memory stream's bytes as a string, and a stream filled with given bytes.

#include <string>

#include "platform/rtl/memory_stream.h"

namespace testkit
{

inline std::string StreamBytes(TMemoryStream& stream)
{
    if (stream.Size() == 0) return std::string();
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// The stream holds exactly the bytes, its position at their start.
inline void FillStream(TMemoryStream& stream, const std::string& bytes)
{
    stream.SetSize(static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
}

} // namespace testkit
