#pragma once
// The typing into an edit item on a bar or in a menu, one item at a time: Enter keeps the text,
// Esc takes the old text back, Backspace takes back the last character (a surrogate pair whole)
// and printable characters join the text.

#include "platform/win32/win_types.h"

class TdxBarEdit;

namespace pal
{

class DxLineEditing
{
public:
    // The item being edited, or null.
    TdxBarEdit* Item() const { return m_item; }
    // Keeps the text of the item being edited, if any, and starts editing edit.
    void Start(TdxBarEdit* edit);
    // Ends the edit, keeping or dropping the text; false when nothing was being edited.
    bool End(bool accept);
    // Enter, Esc and Backspace; false for other keys and while nothing is being edited.
    bool Key(WORD key);
    // A printable character joins the text; false for control characters and while nothing is
    // being edited.
    bool Type(char16_t c);

private:
    TdxBarEdit* m_item = nullptr;
};

} // namespace pal
