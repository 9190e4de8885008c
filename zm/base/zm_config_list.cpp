/*
 * Keeps a list of recent values, newest first or in sorted order. Each addition trims the value
 * and drops any equal entry. The value then goes in, and the last entry is removed once the list
 * passes MaxCount.
 */
#include "zm/base/zm_config_list.h"

#include <vector>

#include "platform/rtl/string_utils.h"
#include "zm/base/zm_path.h"

void ZM_config_list::AddValue(const UnicodeString& value)
{
    if (value.IsEmpty()) return;
    const UnicodeString trimmed = Trim(value);
    if (trimmed.IsEmpty()) return;
    const int existing = IndexOf(trimmed);
    // The old entry is removed before the new one goes in. For example, with MaxCount 3 and the
    // list [b, a, c], adding a gives [a, b, c] and nothing is dropped.
    if (existing >= 0) Delete(existing);
    if (Sorted())
        Add(trimmed);
    else
        Insert(0, trimmed);
    if (m_maxCount > 0 && Count() > m_maxCount) Delete(Count() - 1);
}

void ZM_config_list::AddValues(ZM_config_list* other)
{
    if (!other) return;
    // A copy first: the other list may be this one.
    std::vector<UnicodeString> values;
    for (int i = 0; i < other->Count(); ++i)
        values.push_back(other->Strings(i));
    for (const UnicodeString& value : values)
        AddValue(value);
}

void ZM_config_list::DeleteValue(const UnicodeString& value)
{
    const int index = IndexOf(value);
    if (index >= 0) Delete(index);
}

void ZM_config_list::DeleteInvalidFiles()
{
    while (Count() > 0 && !is_file(Strings(0).c_str(), 0))
        Delete(0);
}
