/*
 * Builds and searches the names tables that map element and attribute names to integer ids.
 * prepare_names_tbl sorts the caller's names case-insensitively and then fills each entry's
 * position field, so one array answers both name-to-id lookups (xml_bsearch_i) and id-to-name
 * lookups (xml_name_of_id).
 */
#include "zm/base/xml_name_id.h"

#include <cstdlib>
#include <strings.h>

namespace
{

// A null name compares as an empty one, so null entries sort first instead of crashing strcasecmp.
int CompareNames(const char* a, const char* b)
{
    return strcasecmp(a ? a : "", b ? b : "");
}

} // namespace

int XML_NAME_ID::compare(const void* a, const void* b)
{
    return CompareNames(static_cast<const XML_NAME_ID*>(a)->name, static_cast<const XML_NAME_ID*>(b)->name);
}

XML_NAME_ID* prepare_names_tbl(const char** names, int count)
{
    if (count <= 0 || !names) return nullptr;
    auto* table = new XML_NAME_ID[count];
    for (int i = 0; i < count; ++i)
        table[i] = {i, 0, names[i]};
    // From here on, index i no longer holds name i; only the id field still says which name an
    // entry carries.
    std::qsort(table, static_cast<size_t>(count), sizeof(XML_NAME_ID), XML_NAME_ID::compare);
    // Every id 0..count-1 appears exactly once after sorting, so each index receives one position.
    // For names {"b","a"}, sorting gives [{1,"a"},{0,"b"}], so table[1].position becomes 0 and
    // table[0].position becomes 1.
    for (int k = 0; k < count; ++k)
        table[table[k].id].position = k;
    return table;
}

int xml_bsearch_i(const char* name, const XML_NAME_ID* table, int count)
{
    if (!table || count <= 0 || !name) return -1;
    int low = 0;
    int high = count - 1;
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        // The table must be sorted with this same case-insensitive order, or the halving search
        // can pass over the name.
        const int c = CompareNames(name, table[middle].name);
        // Gives back the caller's index, not the sorted position; with names equal apart from
        // case, any one of them may be found.
        if (c == 0) return table[middle].id;
        if (c < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

const char* xml_name_of_id(const XML_NAME_ID* table, int count, int id)
{
    if (!table || id < 0 || id >= count) return nullptr;
    // Following the example above, id 0 reads table[0].position, which is 1, and table[1].name is
    // "b".
    const int position = table[id].position;
    if (position < 0 || position >= count) return nullptr;
    return table[position].name;
}
