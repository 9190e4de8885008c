/*
 * Holds a control's skin name, native-style flag and kind. Each setter, and Assign, ends in
 * Changed, which fires OnChanged so the owner can repaint.
 */
#include "platform/dx/cx_look_and_feel.h"

void TcxLookAndFeel::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TcxLookAndFeel*>(source);
    // A source that is not a look and feel is left to the base class.
    if (!other)
    {
        TPersistent::Assign(source);
        return;
    }
    m_skinName = other->m_skinName;
    m_nativeStyle = other->m_nativeStyle;
    m_kind = other->m_kind;
    Changed();
}

void TcxLookAndFeel::SetSkinName(const UnicodeString& value)
{
    // Equal values return early, so OnChanged fires only on a real change.
    if (value == m_skinName) return;
    m_skinName = value;
    Changed();
}

void TcxLookAndFeel::SetNativeStyle(bool value)
{
    if (value == m_nativeStyle) return;
    m_nativeStyle = value;
    Changed();
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind value)
{
    if (value == m_kind) return;
    m_kind = value;
    Changed();
}

void TcxLookAndFeel::Changed()
{
    if (OnChanged) OnChanged(this);
}
