#pragma once
// A plugin's language table as the viewer keeps it: UTF-8 "key=value" lines ('#' starts a comment
// line, "\n" in a value is a line break). The viewer owns the texts it hands out.

#include <map>
#include <string>

namespace talmora
{

class TextTable
{
public:
    // Replaces the table; false (and the table kept) when the file cannot be read.
    bool Load(const std::string& path);
    // The text of a key; an unknown key answers the key itself. Valid until the next Load.
    const char16_t* Text(const std::string& key);
    bool Has(const std::string& key) const { return m_texts.count(key) != 0; }
    // The key whose text this is, if any.
    const std::string* KeyOf(const std::u16string& text) const;
    size_t Size() const { return m_texts.size(); }

private:
    std::map<std::string, std::u16string> m_texts;
    std::map<std::string, std::u16string> m_unknown;
};

} // namespace talmora
