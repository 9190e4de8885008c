/*
 * Implements what every menu kind shares: a process-wide stack of open MenuLoop objects, moving
 * the hot entry, choosing an entry by its hotkey letter, the common keys and the modal run. Run
 * pushes the menu on the stack before its window is shown, so that FindMenuLoop and InnermostMenu
 * can route window and keyboard messages to it. Run also removes the menu when its loop ends.
 * Derived kinds supply their entries and what choosing one does through the virtual methods.
 */
#include "platform/controls/menu_loop.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ui_hooks.h"

namespace pal
{
namespace
{
std::vector<MenuLoop*>& OpenMenus()
{
    // A function-local static built on first use; the last element is the innermost open menu.
    static std::vector<MenuLoop*> menus;
    return menus;
}

// The letter after the caption's hotkey marker ("&&" is an ampersand), lower case; 0 without one.
char16_t HotkeyLetter(const UnicodeString& caption)
{
    // The loop stops one short of the end, so a trailing '&' gives 0; "R&&D&x" skips the doubled
    // marker and returns 'x'.
    const std::u16string& s = caption.u16();
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == u'&')
        {
            // LowerCase()[1] is the first character, because UnicodeString indexes from 1.
            if (s[i + 1] != u'&') return UnicodeString(std::u16string(1, s[i + 1])).LowerCase()[1];
            ++i;
        }
    return 0;
}
} // namespace

MenuLoop* InnermostMenu()
{
    return OpenMenus().empty() ? nullptr : OpenMenus().back();
}

MenuLoop* FindMenuLoop(HWND window)
{
    if (!window) return nullptr;
    for (MenuLoop* m : OpenMenus())
        if (m->Window() == window) return m;
    return nullptr;
}

void MenuLoop::SetHot(int index)
{
    // Setting the same index does nothing, so HotChanged and its repaint run only on a real
    // change.
    if (m_hot == index) return;
    m_hot = index;
    HotChanged();
}

void MenuLoop::Step(int from, int dir)
{
    const int n = EntryCount();
    if (n == 0) return;
    int i = from;
    for (int k = 0; k < n; ++k)
    {
        // A negative start goes to the first entry (dir 1) or the last (dir -1); otherwise the
        // index wraps: with 4 entries, 3 and dir 1 give 0, and 0 and dir -1 give 3. After n tries
        // without a selectable entry, the last index tried becomes hot anyway.
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (EntrySelectable(i)) break;
    }
    SetHot(i);
}

bool MenuLoop::ChooseByLetter(char16_t letter)
{
    // 0 is what HotkeyLetter returns for a caption without a marker, so it must never count as a
    // match.
    if (!letter) return false;
    const char16_t lower = UnicodeString(std::u16string(1, letter)).LowerCase()[1];
    // Both sides are lower-cased, so 'S' finds "&Save"; the first selectable entry with that
    // letter wins, enabled or not.
    for (int i = 0; i < EntryCount(); ++i)
        if (EntrySelectable(i) && HotkeyLetter(EntryCaption(i)) == lower)
        {
            SetHot(i);
            ChooseEntry(i, true);
            return true;
        }
    return false;
}

bool MenuLoop::HandleKey(MSG& msg)
{
    // A kind's own keys come first, so an edit entry can take letters before they choose entries.
    if (OwnKey(msg)) return true;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
    {
        const int hot = m_hot;
        switch (msg.wParam)
        {
        case VK_ESCAPE:
            Dismiss(false);
            break;
        case VK_MENU:
            Dismiss(true);
            break;
        case VK_LEFT:
            if (m_parent) Dismiss(false);
            break;
        case VK_DOWN:
            Step(m_hot, 1);
            break;
        case VK_UP:
            Step(m_hot, -1);
            break;
        case VK_HOME:
            Step(-1, 1);
            break;
        case VK_END:
            Step(-1, -1);
            break;
        case VK_RIGHT:
            if (hot >= 0 && EntryOpensSubMenu(hot)) ChooseEntry(hot, true);
            break;
        case VK_RETURN:
            if (hot >= 0) ChooseEntry(hot, true);
            break;
        default:
            // Virtual-key codes of letters and digits equal their upper-case characters; any other
            // key is turned into a character by PacketChar.
            if ((msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9'))
                ChooseByLetter(static_cast<char16_t>(msg.wParam));
            else
                ChooseByLetter(PacketChar(msg));
            break;
        }
        // Every key-down counts as handled, even one that did nothing, so the caller treats it as
        // taken.
        return true;
    }
    if (msg.message == WM_CHAR)
    {
        ChooseByLetter(static_cast<char16_t>(msg.wParam));
        return true;
    }
    // Other keyboard messages, such as key-ups, are swallowed too; anything else is left to the
    // caller.
    return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
}

void MenuLoop::Run(HWND hwnd, MenuLoop* parent, bool selectFirst, const std::function<bool()>& done)
{
    m_hwnd = hwnd;
    m_parent = parent;
    // Pushed before the window is shown, so its window procedure already finds the menu through
    // FindMenuLoop.
    OpenMenus().push_back(this);
    struct Cleanup
    {
        MenuLoop& m;
        // Runs on every exit, also when ModalLoop throws. The menu leaves the stack wherever it
        // sits, the capture is released only if this window still holds it, and then the window is
        // destroyed.
        ~Cleanup()
        {
            auto& open = OpenMenus();
            open.erase(std::remove(open.begin(), open.end(), &m), open.end());
            if (GetCapture() == m.m_hwnd) ReleaseCapture();
            DestroyWindow(m.m_hwnd);
        }
    } cleanup{*this};
    if (selectFirst) Step(-1, 1);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    SetCapture(hwnd);
    ModalLoop(hwnd, done, [this](MSG& msg) { return HandleKey(msg); });
}

} // namespace pal
