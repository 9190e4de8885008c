/*
 * Keeps an edit item's committed text apart from the text being typed. SetText sets both,
 * SetCurText changes only the typed one, and StartEditing then EndEditing bracket a session: the
 * start copies Text into CurText, and the end either commits CurText or restores it. Every setter
 * passes the value through Cut.
 */
#include "platform/dx/dx_bar_edit.h"

#include "platform/rtl/char_boundary.h"

namespace
{

// At most maxLength units (0: no limit), never half a character beyond U+FFFF.
UnicodeString Cut(const UnicodeString& value, int maxLength)
{
    // With maxLength 5, a 7-unit string keeps at most its first 5 units, fewer when unit 5 would
    // split a surrogate pair.
    if (maxLength <= 0 || value.Length() <= maxLength) return value;
    return value.SubString(1, pal::CharBoundaryAtOrBefore(value.u16(), maxLength));
}

} // namespace

void TdxBarEdit::SetWidth(int value)
{
    // Negative widths are ignored, and an unchanged width skips the relayout.
    if (value < 0 || value == m_width) return;
    m_width = value;
    Changed();
}

void TdxBarEdit::SetMaxLength(int value)
{
    m_maxLength = value < 0 ? 0 : value;
}

void TdxBarEdit::SetText(const UnicodeString& value)
{
    m_text = Cut(value, m_maxLength);
    m_curText = m_text;
    Changed();
}

void TdxBarEdit::SetCurText(const UnicodeString& value)
{
    UnicodeString text = Cut(value, m_maxLength);
    // The comparison is made after cutting, so typing past MaxLength that cuts back to the current
    // text raises no event.
    if (text == m_curText) return;
    m_curText = text;
    Changed();
    if (OnCurChange) OnCurChange(this);
}

void TdxBarEdit::StartEditing()
{
    // A second StartEditing is ignored, so it cannot discard text typed so far.
    if (m_editing || !Enabled()) return;
    m_editing = true;
    m_curText = m_text;
    Changed();
}

void TdxBarEdit::EndEditing(bool accept)
{
    if (!m_editing) return;
    m_editing = false;
    if (!accept)
    {
        // The text taken back is a change too: whoever followed the typing follows it back.
        const bool typed = m_curText != m_text;
        m_curText = m_text;
        Changed();
        if (typed && OnCurChange) OnCurChange(this);
        return;
    }
    // Measured before m_text is overwritten, since afterwards the two strings are always equal.
    const bool differs = m_curText != m_text;
    m_text = m_curText;
    Changed();
    if (differs && OnChange) OnChange(this);
}
