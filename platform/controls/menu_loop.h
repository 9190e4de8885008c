#pragma once
// What the class library's popup menus and the component suite's menus share: the stack of open
// menu windows, the hot entry, the keys (Up, Down, Home, End; Right or Enter opens a sub-menu;
// Enter chooses; Left closes a sub-menu; Esc closes one level; Alt closes them all; an underlined
// letter chooses its entry), the modal loop with the mouse captured, and the view of the entries
// that a scripted answer uses. Each kind lays out, paints and chooses its own entries.

#include <functional>

#include "platform/gfx/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/winuser.h"

namespace pal
{

class MenuLoop
{
public:
    virtual ~MenuLoop() = default;

    HWND Window() const { return m_hwnd; }
    MenuLoop* ParentMenu() const { return m_parent; }
    int Hot() const { return m_hot; }
    void SetHot(int index);

    // The entries shown, in order.
    virtual int EntryCount() const = 0;
    virtual UnicodeString EntryCaption(int index) const = 0;
    // Lines and labels are not.
    virtual bool EntrySelectable(int index) const = 0;
    virtual bool EntryEnabled(int index) const = 0;
    virtual bool EntryOpensSubMenu(int index) const = 0;
    // Client coordinates of the menu window.
    virtual TRect EntryRect(int index) const = 0;
    // As a click on the entry (byKey: as Enter) would.
    virtual void ChooseEntry(int index, bool byKey) = 0;
    // Ends this menu's loop without a choice; all: the menus that opened it end too.
    virtual void Dismiss(bool all) = 0;

    // The menu's own keys; true when the message belongs to the menu (every keyboard message does).
    bool HandleKey(MSG& msg);

    // Set by a scripted answer: after the next choice the menus close, also when the entry chosen
    // keeps them open (a check button of the suite), so that the script goes on.
    bool closeAfterChoice = false;

    // Shows the window, captures the mouse and runs the modal loop until done() answers true; the
    // menu is on the stack of open menus meanwhile, and the window is destroyed at the end.
    void Run(HWND hwnd, MenuLoop* parent, bool selectFirst, const std::function<bool()>& done);

protected:
    // Keys a kind handles before the shared ones (typing into an edit entry); true when taken.
    virtual bool OwnKey(MSG&) { return false; }
    virtual void HotChanged() { InvalidateRect(m_hwnd, nullptr, FALSE); }

private:
    void Step(int from, int dir);
    bool ChooseByLetter(char16_t letter);

    HWND m_hwnd = nullptr;
    MenuLoop* m_parent = nullptr;
    int m_hot = -1;
};

// The innermost open menu of either kind, or null.
MenuLoop* InnermostMenu();
// The open menu whose window that is, or null.
MenuLoop* FindMenuLoop(HWND window);

} // namespace pal
