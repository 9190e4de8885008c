/*
 * Copies text, keeping whole surrogate pairs and each single code unit that IsXmlChar allows.
 */
#include "platform/xml/xml_chars.h"

namespace pal
{

std::u16string XmlAllowedText(std::u16string_view text)
{
    std::u16string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        // An unpaired surrogate falls through to IsXmlChar, which rejects it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            kept += c;
            kept += text[++i];
        }
        else if (IsXmlChar(c))
        {
            kept += c;
        }
    }
    return kept;
}

} // namespace pal
