#pragma once
// ZM_config_list: a string list of recently used values, the latest first (or in sorted order),
// trimmed, without duplicates and optionally limited in length.

#include "platform/rtl/string_list.h"
#include "platform/rtl/ustring.h"

class ZM_config_list : public TStringList
{
public:
    // Trimmed; an equal entry is moved rather than repeated; the last entry goes when the list
    // grows past MaxCount.
    void AddValue(const UnicodeString& value);
    // AddValue of each entry of the other list, first to last.
    void AddValues(ZM_config_list* other);
    // Deletes the entry equal to the value (untrimmed), if any.
    void DeleteValue(const UnicodeString& value);
    // Drops leading entries that name no existing plain file, up to the first one that does.
    void DeleteInvalidFiles();

    // 0: no limit.
    int MaxCount() const { return m_maxCount; }
    void SetMaxCount(int value) { m_maxCount = value; }

private:
    int m_maxCount = 0;
};
