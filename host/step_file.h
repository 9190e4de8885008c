#pragma once
// A reader of STEP physical files (ISO 10303-21), as IFC models are written: the header is checked
// and skipped, the whole file is checked once, and the instances are then kept as an index into the
// file's text (id, line, offset: 16 bytes each) whose parameters are parsed when asked for, so that
// a model needs little more memory than its file. Damaged or truncated input raises StepError with
// the line and the reason.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace talmora
{

class StepError : public std::runtime_error
{
public:
    // Line 0: an error of the whole file, told without a line.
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
    static constexpr size_t kMaxSize = size_t(2) << 30;
    // What the reader needs at most beside the file's text, in multiples of the file's size; a file
    // is refused at once when the machine has not that much memory available.
    static constexpr double kMemoryFactor = 3.0;

    struct Instance
    {
        uint32_t id;
        uint32_t line;
        uint64_t offset; // of the type name, or of '(' for a complex instance
    };

    // A leading UTF-8 byte-order mark is skipped.
    static StepFile Parse(std::string text);
    // StepError naming the file when it cannot be read, is too large or would not fit in memory.
    static StepFile Load(const std::string& path);

    // The instance parsed from the text; nothing for an unknown id.
    std::optional<StepEntity> Find(uint32_t id) const;
    bool Has(uint32_t id) const { return Locate(id) != nullptr; }
    // Upper-case type name as written ("COMPLEX" for a complex instance); empty for an unknown id.
    std::string_view TypeOf(uint32_t id) const;
    // In ascending order of id.
    const std::vector<Instance>& Instances() const { return m_index; }
    std::string_view TypeAt(const Instance& instance) const;
    StepEntity EntityAt(const Instance& instance) const;
    // The first parameter's raw text when it is a quoted string without directives, else empty: a
    // cheap test for a GlobalId.
    std::string_view FirstStringAt(const Instance& instance) const;
    // Bytes held: the text and the index.
    size_t MemoryUse() const { return m_text.capacity() + m_index.capacity() * sizeof(Instance); }

private:
    const Instance* Locate(uint32_t id) const;

    std::string m_text;
    std::vector<Instance> m_index;
};

} // namespace talmora
