// Global memory blocks and the clipboard (in-process: there is no other program to share it with).

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include "platform/rtl/codepage.h"
#include "platform/ui/display_backend.h"
#include "platform/ui/window.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel.h"

namespace pal
{

namespace
{

// locks counts GlobalLock calls not yet matched by GlobalUnlock; bytes holds the block's contents.
struct GlobalBlock
{
    std::vector<uint8_t> bytes;
    int locks = 0;
};

GlobalBlock* Block(HGLOBAL memory)
{
    return HandleTable::Instance().Get<GlobalBlock>(memory, HandleKind::Other);
}

// data maps each format to its block. synthesized names the entries in data that were converted
// from the other text form rather than set by a caller. opener is the window that opened the
// clipboard, and owner is the window that last emptied it.
struct ClipboardState
{
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HGLOBAL> data;
    std::set<UINT> synthesized;
    bool changed = false; // emptied since opened: the display hears of it on closing
};

ClipboardState& Clip()
{
    static ClipboardState clip;
    return clip;
}

// Callers pass a size that includes the terminator, which the copy takes from the source string.
HGLOBAL MakeBlock(const void* data, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return nullptr;
    std::memcpy(Block(h)->bytes.data(), data, size);
    return h;
}

std::u16string UnicodeOf(HGLOBAL h)
{
    const GlobalBlock* b = Block(h);
    if (!b) return {};
    // An odd trailing byte is dropped. The text ends at the first NUL, or at the block's end if it
    // has none.
    std::u16string text(b->bytes.size() / 2, u'\0');
    std::memcpy(text.data(), b->bytes.data(), text.size() * 2);
    return text.substr(0, text.find(u'\0'));
}

std::string AnsiOf(HGLOBAL h)
{
    const GlobalBlock* b = Block(h);
    if (!b) return {};
    std::string text(b->bytes.begin(), b->bytes.end());
    return text.substr(0, text.find('\0'));
}

// CF_TEXT and CF_UNICODETEXT stand for each other, converted through the system code page.
HGLOBAL Synthesize(UINT format)
{
    auto& data = Clip().data;
    if (format == CF_TEXT && data.count(CF_UNICODETEXT))
    {
        // The converted block is stored and marked as synthesized, so later calls return the same
        // handle. Setting the source form anew frees it. For example, the text "hi" becomes a
        // 3-byte ANSI block, and as Unicode it would take (2+1)*2 = 6 bytes.
        const std::string text = EncodeCodePage(CP_SYSTEM_ANSI, UnicodeOf(data[CF_UNICODETEXT]));
        HGLOBAL h = MakeBlock(text.c_str(), text.size() + 1);
        if (h) Clip().synthesized.insert(CF_TEXT), data[CF_TEXT] = h;
        return h;
    }
    if (format == CF_UNICODETEXT && data.count(CF_TEXT))
    {
        const std::u16string text = DecodeCodePage(CP_SYSTEM_ANSI, AnsiOf(data[CF_TEXT]));
        HGLOBAL h = MakeBlock(text.c_str(), (text.size() + 1) * 2);
        if (h) Clip().synthesized.insert(CF_UNICODETEXT), data[CF_UNICODETEXT] = h;
        return h;
    }
    return nullptr;
}

// Frees every stored block, synthesized ones included, and forgets both the formats and their
// origins.
void FreeAll()
{
    for (auto& [format, h] : Clip().data)
        GlobalFree(h);
    Clip().data.clear();
    Clip().synthesized.clear();
}

} // namespace

} // namespace pal

using namespace pal;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // Requests above 2^31 bytes fail before any allocation.
    if (bytes > (SIZE_T{1} << 31))
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* b = new (std::nothrow) GlobalBlock;
    if (!b) return nullptr;
    try
    {
        b->bytes.assign(bytes, 0); // always zeroed, GMEM_ZEROINIT or not
    }
    catch (const std::bad_alloc&)
    {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    (void)flags;
    // If the handle table refuses the block, the block is deleted and null is returned.
    HGLOBAL h = HandleTable::Instance().Add(HandleKind::Other, b);
    if (!h) delete b;
    return h;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    GlobalBlock* b = Block(memory);
    if (!b)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++b->locks;
    // A zero-size vector has no data pointer, so the block's own address is returned and the
    // result is non-null on success.
    return b->bytes.empty() ? static_cast<void*>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock* b = Block(memory);
    if (!b || b->locks == 0) return FALSE;
    // Returns TRUE while locks remain after the decrement, and FALSE once the count reaches zero
    // or if the block was not locked.
    return --b->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    const GlobalBlock* b = Block(memory);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    auto* b = static_cast<GlobalBlock*>(HandleTable::Instance().Remove(memory, HandleKind::Other));
    // An unknown handle is handed back unchanged; success returns null.
    if (!b) return memory;
    delete b;
    return nullptr;
}

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& c = Clip();
    // Reopening by the window that already holds the clipboard succeeds; any other window is
    // refused.
    if (c.open && c.opener != owner)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.opener = owner;
    // What another program put on a real display's clipboard replaces ours.
    if (std::optional<std::u16string> text = Display().ForeignClipboardText())
    {
        // The foreign text replaces every format with a single Unicode block. No window of ours
        // owns that text, so owner is cleared.
        FreeAll();
        c.owner = nullptr;
        if (HGLOBAL h = MakeBlock(text->c_str(), (text->size() + 1) * sizeof(char16_t)))
            c.data[CF_UNICODETEXT] = h;
    }
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
    {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    c.open = false;
    c.opener = nullptr;
    // The display hears of changes only after EmptyClipboard or SetClipboardData ran during this
    // opening. Unicode text is preferred over ANSI, and with neither present the display receives
    // a null pointer.
    if (c.changed)
    {
        c.changed = false;
        const auto it = c.data.find(CF_UNICODETEXT);
        const auto ansi = c.data.find(CF_TEXT);
        std::u16string text = it != c.data.end()     ? UnicodeOf(it->second)
                              : ansi != c.data.end() ? DecodeCodePage(CP_SYSTEM_ANSI, AnsiOf(ansi->second))
                                                     : std::u16string();
        const bool hasText = it != c.data.end() || ansi != c.data.end();
        Display().ClipboardChanged(hasText ? &text : nullptr);
    }
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
    {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    FreeAll();
    // The owner becomes whatever window opened the clipboard, null included.
    c.owner = c.opener;
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& c = Clip();
    if (!c.open)
    {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (!data || !Block(data))
    {
        // Delayed rendering is not offered.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = c.data.find(format);
    // Setting the same handle again keeps it; a different handle frees the old block first.
    if (it != c.data.end() && it->second != data) GlobalFree(it->second);
    c.data[format] = data;
    c.changed = true;
    // A text made from the other form goes when that form is set anew.
    c.synthesized.erase(format);
    // For example, if CF_UNICODETEXT was synthesized from an earlier CF_TEXT, setting a new
    // CF_TEXT frees that stale Unicode block.
    const UINT other = format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
    if (other && c.synthesized.erase(other))
    {
        GlobalFree(c.data[other]);
        c.data.erase(other);
    }
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& c = Clip();
    if (!c.open)
    {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    auto it = c.data.find(format);
    if (it != c.data.end()) return it->second;
    // With neither the format nor a convertible text form present, this returns null without
    // setting a last error.
    return Synthesize(format);
}

// Answers whether or not the clipboard is open, and counts a text form that GetClipboardData could
// synthesize.
BOOL IsClipboardFormatAvailable(UINT format)
{
    const auto& data = Clip().data;
    if (data.count(format)) return TRUE;
    if (format == CF_TEXT) return data.count(CF_UNICODETEXT) ? TRUE : FALSE;
    if (format == CF_UNICODETEXT) return data.count(CF_TEXT) ? TRUE : FALSE;
    return FALSE;
}

HWND GetClipboardOwner()
{
    // The owner is reported only while its window still exists.
    return FindWindowObject(Clip().owner) ? Clip().owner : nullptr;
}

HWND GetOpenClipboardWindow()
{
    return Clip().open ? Clip().opener : nullptr;
}

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    // Clipboard format numbers come from the same registry as registered window messages.
    return RegisterWindowMessageW(name);
}
