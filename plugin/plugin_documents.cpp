// Opening the documents that topics reference.

#include <fstream>

#include "model/bim_snippet.h"
#include "model/document_reference.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/file_api.h"
#include "plugin/plugin.h"
#include "zm/base/zm_wide_helpers.h"

namespace
{

// The extension of the reference's name ("" when it has none fit for a file name), so that the
// desktop picks the program for the copy as it would for the original.
UnicodeString Extension(const UnicodeString& name)
{
    const std::u16string& text = name.u16();
    const size_t dot = text.rfind(u'.');
    if (dot == std::u16string::npos || text.size() - dot > 10 || text.find(u'/', dot) != std::u16string::npos)
        return UnicodeString();
    for (size_t i = dot + 1; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return UnicodeString();
    }
    return UnicodeString(text.substr(dot));
}

// Opens a file that a topic names: one kept from an archive through a temporary copy of its bytes,
// anything else (an external reference, or an internal one whose file was not kept) by its name.
bool OpenNamedFile(const UnicodeString& name, bool isExternal, const pal::SharedBytes& content, HWND owner)
{
    UnicodeString path = name;
    if (!isExternal && content)
    {
        path = get_temporary_filename();
        if (path.IsEmpty()) return false;
        const UnicodeString named = path + Extension(name);
        if (named != path && MoveFileW(path.c_str(), named.c_str())) path = named;
        std::ofstream out(pal::ToUtf8(path.u16()), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content->data()),
                  static_cast<std::streamsize>(content->size()));
        if (!out.flush()) return false;
    }
    return reinterpret_cast<intptr_t>(shell_execute_open(path, owner)) > 32;
}

} // namespace

bool Plugin::OpenReferencedDocument(const DocumentReference& reference)
{
    return OpenNamedFile(reference.ReferencedDocument, reference.isExternal, reference.Content, host_window);
}

bool Plugin::OpenBimSnippet(const BimSnippet& snippet)
{
    return OpenNamedFile(snippet.Reference, snippet.isExternal, snippet.Content, host_window);
}
