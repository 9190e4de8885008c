/*
 * Tracks the single bar edit item being typed in and turns keys and characters into changes of its
 * current text.
 */
#include "platform/dx/dx_line_editing.h"

#include "platform/dx/dx_bar_edit.h"
#include "platform/rtl/char_boundary.h"
#include "platform/ui/winuser.h"

namespace pal
{

void DxLineEditing::Start(TdxBarEdit* edit)
{
    // An item still being edited keeps its text before the new one starts.
    End(true);
    m_item = edit;
    edit->StartEditing();
}

bool DxLineEditing::End(bool accept)
{
    if (!m_item) return false;
    TdxBarEdit* edit = m_item;
    // Cleared before EndEditing, so Item() is already null during it and a second End returns
    // false.
    m_item = nullptr;
    edit->EndEditing(accept);
    return true;
}

bool DxLineEditing::Key(WORD key)
{
    if (!m_item) return false;
    switch (key)
    {
    case VK_RETURN:
        End(true);
        return true;
    case VK_ESCAPE:
        End(false);
        return true;
    case VK_BACK:
    {
        const UnicodeString t = m_item->CurText();
        // SubString(1, n) keeps the first n units, cutting at the previous character boundary.
        if (!t.IsEmpty()) m_item->SetCurText(t.SubString(1, pal::PreviousCharBoundary(t.u16(), t.Length())));
        return true;
    }
    default:
        return false;
    }
}

bool DxLineEditing::Type(char16_t c)
{
    // Codes below 32 and DEL (127) are refused.
    if (!m_item || c < 32 || c == 127) return false;
    m_item->SetCurText(m_item->CurText() + UnicodeString(std::u16string(1, c)));
    return true;
}

} // namespace pal
