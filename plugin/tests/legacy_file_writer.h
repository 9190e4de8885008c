#pragma once
// Writes the old binary comments file from its table, field by field, for the import's tests:
// little-endian; a String is an int32 count of UTF-16 units and the units.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace legacy
{

struct Text
{
    std::u16string text;
    std::u16string author;
};

struct Annotation
{
    std::u16string title;
    std::u16string author;
    std::vector<Text> texts;
    uint64_t object = 0;
    double x = 0, y = 0, z = 0;
    double camera[10] = {};
    uint8_t cameraFlag = 0;
    std::vector<uint64_t> ids;
    uint8_t bottom = 0;
};

class Writer
{
public:
    Writer& Int(int32_t value) { return Raw(&value, 4); }
    Writer& U64(uint64_t value) { return Raw(&value, 8); }
    Writer& Double(double value) { return Raw(&value, 8); }
    Writer& Byte(uint8_t value) { return Raw(&value, 1); }
    Writer& String(const std::u16string& text)
    {
        Int(static_cast<int32_t>(text.size()));
        for (char16_t c : text)
            Byte(static_cast<uint8_t>(c & 0xFF)).Byte(static_cast<uint8_t>(c >> 8));
        return *this;
    }
    Writer& Header(int32_t version, int32_t count) { return Int(version).Int(0x5A5A).Int(count); }
    Writer& Record(const Annotation& a)
    {
        Int(7).String(a.title).String(a.author).Int(static_cast<int32_t>(a.texts.size()));
        for (const Text& t : a.texts)
            Int(3).String(t.text).String(t.author);
        U64(a.object).Double(a.x).Double(a.y).Double(a.z);
        for (double v : a.camera)
            Double(v);
        Byte(a.cameraFlag).Int(static_cast<int32_t>(a.ids.size()));
        for (uint64_t id : a.ids)
            U64(id);
        return Byte(a.bottom).Byte(0xEE).Byte(0xEE);
    }
    // A whole file of the annotations.
    static std::string File(int32_t version, const std::vector<Annotation>& annotations)
    {
        Writer w;
        w.Header(version, static_cast<int32_t>(annotations.size()));
        for (const Annotation& a : annotations)
            w.Record(a);
        return w.bytes;
    }

    std::string bytes;

private:
    Writer& Raw(const void* data, size_t size)
    {
        // The machine is little-endian, as the file is.
        bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
};

} // namespace legacy
