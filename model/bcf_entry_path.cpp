/*
 * Resolves a BCF markup's relative reference into an archive entry name: the reference is split on
 * '/' onto a stack seeded with the folder, where '.' is skipped and '..' pops. Folder "t1" with
 * "../docs/a.pdf" gives "docs/a.pdf", while "../../a" fails at the second pop.
 */
#include "model/bcf_entry_path.h"

#include <string>
#include <vector>

#include "archive/entry_name.h"

std::optional<UnicodeString> BcfEntryPath(const UnicodeString& folder, const UnicodeString& reference)
{
    const std::u16string& text = reference.u16();
    if (!IsPlainEntryName(text)) return std::nullopt;
    std::vector<std::u16string> parts{folder.u16()};
    size_t start = 0;
    for (;;)
    {
        const size_t slash = text.find(u'/', start);
        const std::u16string part =
            text.substr(start, slash == std::u16string::npos ? std::u16string::npos : slash - start);
        if (part.empty()) return std::nullopt;
        if (part == u"..")
        {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        }
        else if (part != u".")
            parts.push_back(part);
        if (slash == std::u16string::npos) break;
        start = slash + 1;
    }
    // A reference that climbs back exactly to the root, such as ".." from a single folder, leaves
    // nothing and is refused.
    if (parts.empty()) return std::nullopt;
    std::u16string entry;
    for (const std::u16string& part : parts)
        entry += (entry.empty() ? u"" : u"/") + part;
    return UnicodeString(entry);
}
