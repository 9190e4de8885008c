#pragma once
// A small streaming JSON writer for the viewer's state dumps: objects, arrays, and values, with
// commas and escapes handled; output is indented two spaces per level. Doubles are written so that
// they read back exactly; infinities and NaN are written as null.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace talmora
{

class JsonWriter
{
public:
    explicit JsonWriter(std::ostream& out) : m_out(out) {}

    JsonWriter& BeginObject(std::string_view key = {});
    JsonWriter& EndObject();
    JsonWriter& BeginArray(std::string_view key = {});
    JsonWriter& EndArray();
    JsonWriter& Value(std::string_view key, std::string_view text);
    JsonWriter& Value(std::string_view key, const char* text) { return Value(key, std::string_view(text)); }
    JsonWriter& Value(std::string_view key, std::u16string_view text);
    JsonWriter& Value(std::string_view key, int64_t number);
    JsonWriter& Value(std::string_view key, uint64_t number);
    JsonWriter& Value(std::string_view key, int number) { return Value(key, static_cast<int64_t>(number)); }
    JsonWriter& Value(std::string_view key, unsigned number)
    {
        return Value(key, static_cast<uint64_t>(number));
    }
    JsonWriter& Value(std::string_view key, double number);
    JsonWriter& Value(std::string_view key, bool flag);
    JsonWriter& Null(std::string_view key);

    static std::string Quote(std::string_view text);

private:
    void Prefix(std::string_view key);

    std::ostream& m_out;
    std::vector<bool> m_first; // per open level: no member written yet
};

} // namespace talmora
