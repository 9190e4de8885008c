#pragma once
// A reader of STEP physical files (ISO 10303-21), as IFC models are written: the header is checked
// and skipped, the instances of the DATA sections are kept with their parameters. Damaged or
// truncated input raises StepError with the line and the reason.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace talmora
{

class StepError : public std::runtime_error
{
public:
    StepError(int line, const std::string& reason);
    int Line() const { return m_line; }
    const std::string& Reason() const { return m_reason; }

private:
    int m_line;
    std::string m_reason;
};

struct StepValue
{
    enum class Kind
    {
        Null,    // $
        Derived, // *
        Integer,
        Real,
        String, // decoded to UTF-8
        Enum,   // .NAME.
        Ref,    // #id
        List,   // ( ... )
        Typed,  // NAME( value )
    };
    Kind kind = Kind::Null;
    std::string text; // string, enum name or type name of a typed value
    int64_t integer = 0;
    double real = 0.0;
    uint32_t ref = 0;
    std::vector<StepValue> items; // list items, or the one value of a typed value
};

struct StepEntity
{
    uint32_t id = 0;
    std::string type; // upper case, as written
    std::vector<StepValue> args;
    int line = 0;
};

class StepFile
{
public:
    // Limits that keep absurd input from taking the machine.
    static constexpr size_t kMaxNesting = 64;
    static constexpr size_t kMaxSize = size_t(512) << 20;

    static StepFile Parse(std::string_view text);
    static StepFile Load(const std::string& path);

    const StepEntity* Find(uint32_t id) const;
    const std::map<uint32_t, StepEntity>& Entities() const { return m_entities; }

private:
    std::map<uint32_t, StepEntity> m_entities;
};

} // namespace talmora
