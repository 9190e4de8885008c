/*
 * Reads a key=value text file into a map of UTF-16 strings and answers lookups by key or by text.
 * Load swaps in the new map only after the whole file has been read. Text falls back to the key
 * itself, kept in a second map so the pointer it returns stays valid.
 */
#include "host/text_table.h"

#include <filesystem>
#include <fstream>

#include "platform/rtl/codepage.h"

namespace talmora
{

bool TextTable::Load(const std::string& path)
{
    // A folder opens like a file here; it is no table.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::map<std::string, std::u16string> texts;
    std::string line;
    bool first = true;
    while (std::getline(in, line))
    {
        // A UTF-8 byte order mark is removed only from the first line.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        // Lines with no '=' or an empty key are skipped; when a key repeats, the later line wins.
        if (eq == std::string::npos || eq == 0) continue;
        std::string value;
        for (size_t i = eq + 1; i < line.size(); ++i)
        {
            // Only a backslash followed by n becomes a newline; any other backslash is kept as it
            // is.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n')
            {
                value += '\n';
                ++i;
            }
            else
                value += line[i];
        }
        texts[line.substr(0, eq)] = pal::FromUtf8(value);
    }
    m_texts = std::move(texts);
    return true;
}

const char16_t* TextTable::Text(const std::string& key)
{
    auto it = m_texts.find(key);
    if (it != m_texts.end()) return it->second.c_str();
    // The key is converted only on its first miss; map nodes do not move, so earlier pointers stay
    // valid.
    auto& unknown = m_unknown[key];
    if (unknown.empty()) unknown = pal::FromUtf8(key);
    return unknown.c_str();
}

const std::string* TextTable::KeyOf(const std::u16string& text) const
{
    // This is a linear scan in key order, and the first key with an equal text wins.
    for (const auto& [key, value] : m_texts)
        if (value == text) return &key;
    return nullptr;
}

} // namespace talmora
