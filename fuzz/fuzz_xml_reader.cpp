// Fuzzes the XML reader over a document in memory, with and without known names and stop ids.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zm/base/xml_reader.h"
#include "zm/base/xml_tree.h"
#include "zm/base/zm_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (log_level_set(0, false, false), true);
    (void)quiet;
    if (size < 1) return 0;
    static const char* names[] = {"a", "b", "Object", "Property", "Name", "Type", "xml", "encoding"};
    const bool named = data[0] & 1;
    int stops[] = {1};
    std::vector<char> text(data + 1, data + size);
    Xml_Tree tree(named ? names : nullptr, named ? 8 : 0, (data[0] & 2) != 0);
    read_xml_tree_from_buffer(&tree, text.data(), static_cast<int>(text.size()),
                              (data[0] & 4) ? stops : nullptr, (data[0] & 4) ? 1 : 0);
    return 0;
}
