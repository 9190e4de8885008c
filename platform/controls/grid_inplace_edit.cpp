#include "platform/controls/grids.h"

#include "platform/controls/grid_axis.h"

// ---- TInplaceEdit ------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomEdit(owner)
{
    m_parentCtl3D = false;
    m_ctl3D = false;
    m_tabStop = false;
    m_borderStyle = bsNone;
    m_visible = false;
    OnChange = [this](TObject*)
    {
        if (m_grid && m_shown) m_grid->UpdateText();
    };
}

void TInplaceEdit::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    params.Style |= ES_MULTILINE;
}

void TInplaceEdit::Move(const TRect& loc)
{
    UpdateLoc(loc);
    if (loc.IsEmpty()) return;
    if (!m_shown)
    {
        m_shown = true;
        SetVisible(true);
    }
    if (m_grid && m_grid->Focused()) SetFocus();
}

// The editor goes with its cell: out of view it hides (the grid takes the keyboard), its text kept;
// back in view, in editor mode, it shows over the cell again and takes the keyboard from the grid.
void TInplaceEdit::UpdateLoc(const TRect& loc)
{
    if (loc.IsEmpty())
    {
        Hide();
        return;
    }
    SetBounds(loc.left, loc.top, loc.Width(), loc.Height());
    if (m_shown || !m_grid || !m_grid->EditorMode()) return;
    m_shown = true;
    SetVisible(true);
    if (m_grid->Focused()) SetFocus();
}

void TInplaceEdit::Hide()
{
    if (!m_shown) return;
    bool hadFocus = Focused();
    m_shown = false;
    SetVisible(false);
    if (hadFocus && m_grid && m_grid->CanFocus()) m_grid->SetFocus();
}

void TInplaceEdit::UpdateContents()
{
    if (!m_grid) return;
    bool shown = m_shown;
    m_shown = false; // loading the text is not an edit
    SetText(m_grid->GetEditText(m_grid->Col(), m_grid->Row()));
    SetMaxLength(m_grid->GetEditLimit());
    m_shown = shown;
}

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift)
{
    auto sendToParent = [&]
    {
        m_grid->KeyDown(key, shift);
        key = 0;
    };
    if (m_grid)
    {
        int len = static_cast<int>(GetText().Length());
        switch (key)
        {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            sendToParent();
            break;
        case VK_ESCAPE:
            // Esc takes the cell's text back and closes the editor.
            UpdateContents();
            m_grid->HideEditor();
            key = 0;
            break;
        case VK_LEFT:
        case VK_HOME:
            if (shift.Contains(ssCtrl) || (SelStart() == 0 && SelLength() == 0)) sendToParent();
            break;
        case VK_RIGHT:
        case VK_END:
            if (shift.Contains(ssCtrl) || (SelStart() >= len && SelLength() == 0)) sendToParent();
            break;
        case VK_TAB:
            if (!shift.Contains(ssAlt)) sendToParent();
            break;
        case VK_DELETE:
            if (shift.Contains(ssCtrl))
                sendToParent();
            else if (!m_grid->CanEditModify())
                key = 0;
            break;
        default:
            break;
        }
    }
    if (key != 0) TCustomEdit::KeyDown(key, shift);
}

void TInplaceEdit::KeyPress(WideChar& key)
{
    if (m_grid)
    {
        m_grid->KeyPress(key);
        if (key >= 32 && !m_grid->CanEditAcceptKey(key)) key = 0;
        switch (key)
        {
        case 9:
        case 27:
        case 13:
            key = 0;
            break;
        default:
            if ((key == 8 || key == 22 || key == 24 || key >= 32) && !m_grid->CanEditModify()) key = 0;
            break;
        }
    }
    if (key != 0) TCustomEdit::KeyPress(key);
}

void TInplaceEdit::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE)
    {
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
        if (m_grid && m_grid->Options().Contains(goTabs)) message.Result |= DLGC_WANTTAB;
        return;
    }
    TCustomEdit::WndProc(message);
}

// ---- TCustomGrid: the in-place editor

// The editor shows only with goEditing and without goRowSelect, in editor mode, with a window,
// and while the grid is focused or goAlwaysShowEditor is set.
bool TCustomGrid::CanEditShow()
{
    return m_options.Contains(goEditing) && !m_options.Contains(goRowSelect) && m_editorMode &&
           !ComponentState().Contains(csDesigning) && HandleAllocated() &&
           (m_options.Contains(goAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

void TCustomGrid::SetEditorMode(bool value)
{
    if (!value)
        HideEditor();
    else
    {
        ShowEditor();
        if (m_inplaceEdit) m_inplaceEdit->SetSelStart(m_inplaceEdit->Text().Length());
    }
}

void TCustomGrid::ShowEditor()
{
    m_editorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor()
{
    m_editorMode = false;
    HideEdit();
}

void TCustomGrid::HideEdit()
{
    if (!m_inplaceEdit) return;
    UpdateText();
    m_inplaceCol = -1;
    m_inplaceRow = -1;
    m_inplaceEdit->Hide();
}

void TCustomGrid::UpdateText()
{
    if (m_inplaceCol != -1 && m_inplaceRow != -1 && m_inplaceEdit)
        SetEditText(m_inplaceCol, m_inplaceRow, m_inplaceEdit->Text());
}

// CanEditShow is asked once before the editor is made or moved and again before it is shown:
// making the editor or loading its text may change the answer.
void TCustomGrid::UpdateEdit()
{
    auto updateEditor = [this]
    {
        m_inplaceCol = Col();
        m_inplaceRow = Row();
        m_inplaceEdit->HandleNeeded();
        m_inplaceEdit->UpdateContents();
        m_canEditModify = m_inplaceEdit->MaxLength() != -1;
        m_inplaceEdit->SelectAll();
    };
    if (!CanEditShow()) return;
    if (!m_inplaceEdit)
    {
        m_inplaceEdit = CreateEditor();
        m_inplaceEdit->SetGrid(this);
        m_inplaceEdit->SetParent(this);
        updateEditor();
    }
    else if (Col() != m_inplaceCol || Row() != m_inplaceRow)
    {
        HideEdit();
        updateEditor();
    }
    if (CanEditShow()) m_inplaceEdit->Move(CellRect(Col(), Row()));
}
