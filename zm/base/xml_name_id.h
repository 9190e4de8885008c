#pragma once
// Names tables of the XML writer and reader: element and attribute names are handled as integer
// ids, the index of the name in the caller's array. One array serves both directions: sorted by
// name for a halving search, with each entry's position field telling where the name of id n lies.

struct XML_NAME_ID
{
    int id;           // index of the name in the caller's array
    int position;     // at index n: the sorted index of the name whose id is n
    const char* name; // the caller's text, not copied

    // Case-insensitive comparison of two entries by name, a qsort comparator.
    static int compare(const void* a, const void* b);
};

// Supplies the name of an id instead of a names table.
using XML_NAMES_CALLBACK = const char* (*)(int id);

// A table for the count names (null for a count of 0), allocated with new[]; the owner deletes it.
XML_NAME_ID* prepare_names_tbl(const char** names, int count);
// The id of the name (compared ignoring case), -1 when absent or the table is empty.
int xml_bsearch_i(const char* name, const XML_NAME_ID* table, int count);
// The name of the id, null when the id is not in the table.
const char* xml_name_of_id(const XML_NAME_ID* table, int count, int id);
