/*
 * Reads and writes the system clipboard as CF_UNICODETEXT, opening and closing it within each
 * call. When the clipboard can't be opened, AsText returns empty text and SetAsText leaves it as
 * it is. Clipboard() hands out a function-local static object.
 */
#include "platform/controls/clipbrd.h"

#include <algorithm>

#include "platform/ui/winuser.h"

UnicodeString TClipboard::AsText()
{
    UnicodeString result;
    if (!OpenClipboard(nullptr)) return result;
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT))
    {
        if (auto* p = static_cast<const char16_t*>(GlobalLock(mem)))
        {
            result = UnicodeString(p);
            GlobalUnlock(mem);
        }
    }
    CloseClipboard();
    return result;
}

void TClipboard::SetAsText(const UnicodeString& value)
{
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    const std::u16string& text = value.u16();
    // Space for the text plus a terminating zero, e.g. 5 characters take 12 bytes; after
    // SetClipboardData succeeds, the system owns the block.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (auto* p = static_cast<char16_t*>(GlobalLock(mem)))
    {
        std::copy(text.begin(), text.end(), p);
        p[text.size()] = 0;
        GlobalUnlock(mem);
        SetClipboardData(CF_UNICODETEXT, mem);
    }
    CloseClipboard();
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
