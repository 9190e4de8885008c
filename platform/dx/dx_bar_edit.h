#pragma once
// TdxBarEdit: a text box on a bar or in a menu: a caption and a box Width pixels wide. A click on
// the box (or Enter on its link) starts editing: typed text goes to CurText (at most MaxLength
// characters, 0 for no limit) and every change runs OnCurChange; Enter or leaving the box keeps
// the text (Text, OnChange), Esc takes the old text back (OnCurChange again).

#include "platform/dx/dx_bar_item.h"

class TdxBarEdit : public TdxBarItem
{
public:
    explicit TdxBarEdit(TComponent* owner) : TdxBarItem(owner) {}

    int Width() const { return m_width; }
    void SetWidth(int value);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value);
    UnicodeString Text() const { return m_text; }
    // Sets both the text and the text being edited; no event.
    void SetText(const UnicodeString& value);
    UnicodeString CurText() const { return m_curText; }
    // The text being edited, cut to MaxLength; OnCurChange when it changed.
    void SetCurText(const UnicodeString& value);
    bool Editing() const { return m_editing; }
    void StartEditing();
    // accept: Text = CurText and OnChange (when it differs); else CurText = Text and OnCurChange
    // (when it differed).
    void EndEditing(bool accept);

    void Click() override {}
    bool ClosesMenuOnClick() const override { return false; }

    TNotifyEvent OnCurChange;
    TNotifyEvent OnChange;

private:
    int m_width = 100;
    int m_maxLength = 0;
    UnicodeString m_text;
    UnicodeString m_curText;
    bool m_editing = false;
};
