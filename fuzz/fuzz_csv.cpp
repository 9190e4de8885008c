// Fuzzes CSV reading: a record split in memory and a file read record by record.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/rtl/ustring.h"
#include "zm/base/csv_file.h"

namespace
{

// Bits 0 to 3 of the first byte set quoting, record ending, escapes and the quote character; bit 4
// is taken apart as the strict flag.
void Configure(Csv_Buffer& csv, uint8_t options)
{
    csv.use_quotes = options & 1;
    csv.separator_ends_record = options & 2;
    csv.allow_escapes = options & 4;
    csv.quote = (options & 8) ? '\'' : '"';
}

void Touch(const Csv_Buffer& csv)
{
    // Asks for every index up to and including count(), one past the last, so an out-of-range
    // lookup is exercised too.
    for (uint64_t i = 0; i < csv.count() + 1; ++i)
        csv.get_int(i, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    uint8_t options = data[0];
    char separator = static_cast<char>(data[1]);
    bool strict = options & 16;
    data += 2;
    size -= 2;

    {
        auto csv = std::make_unique<Csv_Buffer>(separator, strict);
        Configure(*csv, options);
        std::string text(reinterpret_cast<const char*>(data), size);
        // The same text is read twice: first copied into the buffer, then used in place from the
        // string's own storage.
        csv->copy_into_buffer(text.c_str());
        Touch(*csv);
        csv->set_buffer(text.data());
        Touch(*csv);
    }

    // A per-process name keeps parallel fuzz processes from overwriting each other's file.
    static const std::string path = "/tmp/fuzz_csv_" + std::to_string(getpid()) + ".csv";
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    auto csv = std::make_unique<Csv_File>(separator, strict);
    Configure(*csv, options);
    UnicodeString name(path.c_str());
    // The record loop stops at 100000 lines, so a reader that never reports the end cannot hang
    // the run.
    if (csv->open_file(name.c_str()))
        for (int i = 0; i < 100000 && csv->get_line(); ++i)
            Touch(*csv);
    return 0;
}
