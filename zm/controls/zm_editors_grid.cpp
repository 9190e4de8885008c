#include "zm/controls/zm_editors_grid.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/controls/forms.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/date_time.h"
#include "platform/win32/text_api.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_edits.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{
const char16_t kBadEditor[] = u"Niedozwolony typ edytora w ZM_editors_grid!";

bool IsControlChar(WORD c)
{
    return c < 32 || c == 127;
}

// The grid's form makes the control its active one (the control focuses itself without a form).
void Activate(TWinControl* control)
{
    if (TCustomForm* form = GetParentForm(control))
        form->SetActiveControl(control);
    else if (control->CanFocus())
        control->SetFocus();
}
} // namespace

ZM_editors_grid::ZM_editors_grid(TComponent* owner) : ZM_standard_grid(owner) {}

ZM_editors_grid::~ZM_editors_grid()
{
    clearEditorList();
}

const pal::PropertyTable& ZM_editors_grid::StaticProperties()
{
    using P = pal::Publish<ZM_editors_grid>;
    using G = ZM_editors_grid;
    static const pal::PropertyTable table(
        &ZM_standard_grid::StaticProperties(),
        {
            P::Boolean(u"DblClickActivateEditor", &G::DblClickActivateEditor, &G::SetDblClickActivateEditor)
                .Default(false),
            P::Boolean(u"UseKeyPress", &G::UseKeyPress, &G::SetUseKeyPress).Default(true),
        });
    return table;
}

// The window API's RegisterClass macro would hide the streaming's template of that name.
#pragma push_macro("RegisterClass")
#undef RegisterClass
void ZM_editors_grid::Register()
{
    RegisterClass<ZM_editors_grid>();
}
#pragma pop_macro("RegisterClass")

// ---- Editor list -------------------------------------------------------------------------------

ZM_grid_capability* ZM_editors_grid::getGridCapability(TWinControl* control)
{
    if (!control) return nullptr;
    if (auto* edit = dynamic_cast<ZM_standard_edit*>(control)) return &edit->capability();
    if (auto* multi = dynamic_cast<ZM_multi_edit*>(control)) return &multi->capability();
    if (auto* combo = dynamic_cast<ZM_combo*>(control)) return &combo->capability();
    if (auto* picker = dynamic_cast<ZM_date_picker*>(control)) return &picker->capability();
    throw Exception(kBadEditor);
}

void ZM_editors_grid::clearGridCapability(TWinControl* control)
{
    if (ZM_grid_capability* capability = getGridCapability(control)) capability->set_grid(nullptr);
}

// The new editor's class is checked before anything changes: a refused editor leaves the column
// with its previous editor, still attached, never an entry pointing at a detached editor.
void ZM_editors_grid::setColEditors(int col, TWinControl* editor)
{
    if (col < 0 || col >= ColCount()) return;
    ZM_grid_capability* capability = getGridCapability(editor);
    if (static_cast<int>(colEditors.size()) <= col) colEditors.resize(static_cast<size_t>(col) + 1, nullptr);
    TWinControl* previous = colEditors[static_cast<size_t>(col)];
    colEditors[static_cast<size_t>(col)] = nullptr;
    if (previous == m_hiddenEditor && previous != editor) m_hiddenEditor = nullptr;
    // An editor another column still holds stays attached.
    if (previous && previous != editor &&
        std::find(colEditors.begin(), colEditors.end(), previous) == colEditors.end())
        clearGridCapability(previous);
    if (capability)
    {
        capability->set_grid(this);
        editor->SetVisible(false);
    }
    colEditors[static_cast<size_t>(col)] = editor;
}

TWinControl* ZM_editors_grid::getColEditors(int col) const
{
    if (col < 0 || col >= static_cast<int>(colEditors.size())) return nullptr;
    return colEditors[static_cast<size_t>(col)];
}

void ZM_editors_grid::RemoveEditor(TWinControl* editor)
{
    if (!editor) return;
    if (editor == m_hiddenEditor) m_hiddenEditor = nullptr;
    for (TWinControl*& entry : colEditors)
        if (entry == editor)
        {
            clearGridCapability(entry);
            entry = nullptr;
        }
}

void ZM_editors_grid::clearEditorList()
{
    m_hiddenEditor = nullptr;
    for (TWinControl* entry : colEditors)
        if (entry) clearGridCapability(entry);
    colEditors.clear();
}

TWinControl* ZM_editors_grid::getEditorForCell(int col, int /*row*/)
{
    return getColEditors(col);
}

// ---- Editing -----------------------------------------------------------------------------------

TWinControl* ZM_editors_grid::getActiveEditor()
{
    TWinControl* editor = getEditorForCell(Col(), Row());
    return editor && editor->Visible() ? editor : nullptr;
}

TWinControl* ZM_editors_grid::getOpenEditor()
{
    TWinControl* editor = getEditorForCell(Col(), Row());
    return editor && (editor->Visible() || editor == m_hiddenEditor) ? editor : nullptr;
}

bool ZM_editors_grid::isVisible()
{
    for (TControl* c = this; c; c = c->Parent())
    {
        if (!c->Visible()) return false;
        if (dynamic_cast<TCustomForm*>(c)) break;
    }
    return true;
}

// Letters above U+00FF open the editor too, so that every Polish letter typed on a cell does.
bool ZM_editors_grid::isKeyThatActivateEditor(long key)
{
    return key >= 0 && key <= 0xFFFF && zm_is_editor_key(static_cast<WideChar>(key));
}

void ZM_editors_grid::postEnterEditorMessage()
{
    if (HandleAllocated()) PostMessageW(Handle(), WM_CHAR, VK_RETURN, 0);
}

void ZM_editors_grid::editorModeOff()
{
    if (EditorMode()) HideEditor();
}

bool ZM_editors_grid::CanEditShow()
{
    if (m_pressOnly)
    {
        editorModeOff();
        return false;
    }
    if (ZM_standard_grid::CanEditShow())
    {
        if (showEditor(Col(), Row())) return true;
        if (!EditorMode()) return true;
        editorModeOff();
        return false;
    }
    if (EditorMode())
    {
        TWinControl* editor = getEditorForCell(Col(), Row());
        if (!editor || !editor->Visible()) editorModeOff();
    }
    return false;
}

bool ZM_editors_grid::prepareEditedCell(int col, int row, TWinControl* editor)
{
    if (!initCellDrawing(col, AdjustRowNumber(row), CellRect(col, row), getGridDrawState(col, row)))
        return false;
    cellData.editing = true;
    if (editor) cellData.AddStateFlag(GCS_EDITABLE);
    invokeCellDataEvent();
    return true;
}

bool ZM_editors_grid::showEditor(int col, int row)
{
    TWinControl* editor = getEditorForCell(col, row);
    if (editor && EditorMode() && editor->Visible()) return false;
    const bool hidden = editor && editor == m_hiddenEditor;
    // A key typed on a cell scrolled out of view opens its editor where the user sees it.
    if (editor) ClampInView(TGridCoord{col, row});
    if (hidden)
    {
        // Hidden with its cell, the editor comes back with it: its edit goes on.
        updateEditorRect();
        if (lastKey != 0) sendLastPressedKey();
        return true;
    }
    if (!prepareEditedCell(col, row, editor)) return true;
    CancelMouseDown();
    if (cellData.IsStateFlag(GCS_UNAVAILABLE) || !cellData.IsStateFlag(GCS_EDITABLE))
    {
        editorModeOff();
        return false;
    }
    if (!editor) return false;
    editedCellState = cellData.stateFlags;
    cellData.UpdateFontAndColors();
    cellData.setCanvasFont(drawCanvas);
    setEditorValues();
    if (OnCellTextRect) OnCellTextRect(this, cellData.rect, cellData);
    setEditorRect(cellData.rect);
    setEditorMargins();
    showAndFocusEditor();
    SetPopupMenu(nullptr);
    if (lastKey != 0) sendLastPressedKey();
    UpdateRowHeight(row, true);
    return true;
}

void ZM_editors_grid::setEditorValues()
{
    TWinControl* editor = getEditorForCell(cellData.col, cellData.row);
    if (!editor) return;
    const UnicodeString& text = cellData.text;
    if (auto* edit = dynamic_cast<TCustomEdit*>(editor))
    {
        edit->SetText(text);
        edit->Font()->Assign(drawCanvas->Font());
        if (!edit->AutoSelect()) edit->SetSelStart(static_cast<int>(edit->Text().Length()));
    }
    else if (auto* combo = dynamic_cast<ZM_combo*>(editor))
    {
        combo->SetText(text);
        combo->Font()->Assign(drawCanvas->Font());
        if (!combo->AutoSelect()) combo->SetSelStart(static_cast<int>(combo->Text().Length()));
    }
    else if (auto* picker = dynamic_cast<ZM_date_picker*>(editor))
    {
        if (cellData.dateTime)
            picker->SetDateTime(*cellData.dateTime);
        else
        {
            TDateTime date;
            if (!TryStrToDate(text, date)) date = Date();
            picker->SetDate(date);
        }
        picker->SetSelectedPart(0); // every opening starts at the first field
        picker->Font()->Assign(drawCanvas->Font());
    }
    else
        throw Exception(kBadEditor);
}

void ZM_editors_grid::setEditorRect(TRect rect)
{
    TWinControl* editor = getEditorForCell(Col(), Row());
    if (!editor) return;
    rect.left -= 1;
    rect.top -= 1;
    rect.right += 1;
    rect.bottom += 1;
    if (auto* combo = dynamic_cast<ZM_combo*>(editor))
    {
        // The combo box lives on the grid's parent.
        rect.Offset(Left() + 1, Top() + 1);
        combo->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
        combo->set_combo_height(rect.Height() - 6);
        return;
    }
    // A date in a narrow column: the picker reaches past the cell rather than hide the end of the
    // date under its drop button.
    if (auto* picker = dynamic_cast<ZM_date_picker*>(editor))
        rect.right = std::max<int>(rect.right, rect.left + picker->FullTextWidth());
    editor->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
}

void ZM_editors_grid::setEditorMargins()
{
    TWinControl* editor = getEditorForCell(Col(), Row());
    if (!editor) return;
    ZM_FONT* font = getZmFont(cellData.textElem.fontIndex);
    int margin = font ? font->charWidth / 2 : 0;
    editor->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
}

void ZM_editors_grid::showAndFocusEditor()
{
    TWinControl* editor = getEditorForCell(cellData.col, cellData.row);
    if (!editor) return;
    editor->Show();
    if (!editor->Visible()) return;
    if (TCustomForm* form = GetParentForm(this))
        form->FocusControl(editor);
    else if (editor->CanFocus())
        editor->SetFocus();
}

// The character that opened the editor becomes its first keystroke (with AutoSelect replacing the
// selected text).
void ZM_editors_grid::sendLastPressedKey()
{
    WORD key = lastKey;
    lastKey = 0;
    TWinControl* editor = getEditorForCell(Col(), Row());
    if (!editor) return;
    if (!IsControlChar(key) || IsCharAlphaW(static_cast<WCHAR>(key)))
        SendMessageW(editor->Handle(), WM_CHAR, key, 0);
}

void ZM_editors_grid::updateTextFromEditor()
{
    TWinControl* editor = getActiveEditor();
    if (editor && cellData.col == Col() && cellData.row == getRow()) cellData.text = editor->Text();
}

TRect ZM_editors_grid::getEditorRect()
{
    if (!prepareEditedCell(Col(), Row(), getEditorForCell(Col(), Row()))) return cellData.rect;
    if (OnCellTextRect)
    {
        cellData.AddStateFlag(GCS_EDITOR_RECT);
        OnCellTextRect(this, cellData.rect, cellData);
        cellData.RemoveStateFlag(GCS_EDITOR_RECT);
    }
    return cellData.rect;
}

void ZM_editors_grid::updateEditorRect()
{
    TWinControl* editor = getOpenEditor();
    if (!editor) return;
    if (CellRect(Col(), Row()).IsEmpty())
    {
        hideWithCell(editor);
        return;
    }
    // Shown first: the cell's data is asked for an editor that is open, not one being opened.
    if (editor == m_hiddenEditor) showWithCell(editor);
    setEditorRect(getEditorRect());
}

void ZM_editors_grid::hideWithCell(TWinControl* editor)
{
    if (editor == m_hiddenEditor) return;
    m_hiddenEditor = editor;
    ZM_grid_capability* capability = getGridCapability(editor);
    capability->set_quiet(true);
    TCustomForm* form = GetParentForm(this);
    if ((editor->Focused() || (form && form->ActiveControl() == editor)) && CanFocus()) Activate(this);
    editor->SetVisible(false);
    capability->set_quiet(false);
}

void ZM_editors_grid::showWithCell(TWinControl* editor)
{
    m_hiddenEditor = nullptr;
    ZM_grid_capability* capability = getGridCapability(editor);
    capability->set_quiet(true);
    editor->SetVisible(true);
    TCustomForm* form = GetParentForm(this);
    if ((Focused() || (form && form->ActiveControl() == this)) && editor->CanFocus()) Activate(editor);
    capability->set_quiet(false);
}

void ZM_editors_grid::bringEditorBack()
{
    ClampInView(TGridCoord{Col(), Row()});
    updateEditorRect();
}

void ZM_editors_grid::scrollRows(int rows)
{
    SetTopRow(TopRow() + rows);
}

// Hiding the editor and giving the grid the focus runs the editor's exit processing, which may
// refuse and show the editor again. An editor hidden with its cell has no focus to give up: its exit
// processing runs at once.
bool ZM_editors_grid::CheckFinishEditing(TWinControl* editor)
{
    if (editor && editor == m_hiddenEditor)
    {
        m_hiddenEditor = nullptr;
        editor->Perform(CM_EXIT, 0, 0);
        return !editor->Visible();
    }
    if (!editor || !editor->Enabled() || !editor->Visible()) return true;
    if (!EditorMode() && !dynamic_cast<TCustomComboBox*>(editor)) return true;
    editor->SetVisible(false);
    if (!editor->Visible() && Enabled() && CanFocus()) Activate(this);
    return !editor->Visible();
}

// ---- Ending an edit ----------------------------------------------------------------------------

// The edited row is measured again before the cursor leaves it: it was last measured with the
// editor's text, and the editor's exit measures the row the cursor moved to.
void ZM_editors_grid::editor_exit()
{
    editorModeOff();
    SetPopupMenu(PopupMenuCells());
    Invalidate();
    UpdateRowHeight(getRow(), false);
    select_next_cell(static_cast<char>(lastKey & 0xFF));
    lastKey = 0;
}

void ZM_editors_grid::select_next_cell(char key)
{
    if (key == 0 || !isVisible()) return;
    TSelectCellEvent selectCell = OnSelectCell;
    OnSelectCell = nullptr;
    int col = Col(), row = getRow();
    int newCol = col, newRow = row;
    if (key != VK_UP && key != VK_DOWN)
    {
        int i = col, j = row;
        bool found = false;
        while (j < RowCount())
        {
            if (i < ColCount() - 1)
            {
                ++i;
                // Hidden columns and rows are stepped over: the cursor never lands out of sight.
                if (ColWidths(i) < 0 || RowHeights(j) < 0) continue;
                if (SelectCell(i, j) && (GetCellState(i, j) & (GCS_FIXED | GCS_UNAVAILABLE)) == 0)
                {
                    found = true;
                    break;
                }
            }
            else
            {
                i = FixedCols() - 1;
                ++j;
            }
        }
        if (found)
        {
            newCol = i;
            newRow = j;
        }
    }
    if (OnSelectNextCell && ValidData()) OnSelectNextCell(this, col, row, newCol, newRow, key);
    if (newCol == col && newRow == row)
        SelectCell(newCol, newRow);
    else if (newCol >= 0 && newRow >= 0 && newCol < ColCount() && newRow < RowCount())
        FocusCell(newCol, newRow, true);
    if (selectCell)
    {
        OnSelectCell = selectCell;
        bool canSelect = true;
        OnSelectCell(this, Col(), Row(), canSelect);
    }
}

// ---- Cell records ------------------------------------------------------------------------------

bool ZM_editors_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState)
{
    if (!ZM_standard_grid::initCellDrawing(col, row, rect, drawState)) return false;
    if (getEditorForCell(col, row))
        cellData.EnableEditor();
    else
        cellData.DisableEditor();
    return true;
}

void ZM_editors_grid::invokeCellDataEvent()
{
    ZM_standard_grid::invokeCellDataEvent();
    updateTextFromEditor();
}

void ZM_editors_grid::Invalidate()
{
    if (isMetering() && getActiveEditor())
        TStringGrid::Invalidate();
    else
        ZM_standard_grid::Invalidate();
}

void ZM_editors_grid::setValidData(bool value)
{
    if (!value && EditorMode())
        if (TWinControl* editor = getEditorForCell(Col(), Row()); editor && editor->HandleAllocated())
            SendMessageW(editor->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    ZM_standard_grid::setValidData(value);
}

// ---- Messages, mouse and sizes -----------------------------------------------------------------

void ZM_editors_grid::charTyped(TMessage& message)
{
    WORD key = static_cast<WORD>(message.WParam);
    if (TWinControl* editor = m_hiddenEditor; editor && editor == getOpenEditor())
    {
        // The key brings the cell back into view with its editor, and what it types goes into it.
        bringEditorBack();
        if (isKeyThatActivateEditor(key) && editor->Visible() && editor->HandleAllocated())
            SendMessageW(editor->Handle(), WM_CHAR, key, 0);
        return;
    }
    lastKey = key;
    if (!m_useKeyPress)
    {
        // The class library's key-press processing (OnKeyPress, KeyPress) runs once, in the
        // standard handling.
        ZM_standard_grid::WndProc(message);
        return;
    }
    if (Options().Contains(goEditing) && isKeyThatActivateEditor(key))
        if (!OnCanActivateEditor || OnCanActivateEditor(this, static_cast<WideChar>(key))) ShowEditor();
    if (!EditorMode() && lastKey == key)
    {
        WideChar c = static_cast<WideChar>(key);
        KeyPress(c);
    }
}

void ZM_editors_grid::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_CHAR:
        if (message.WParam == u'+') return;
        charTyped(message);
        return;
    case WM_COMMAND:
        if (HIWORD(message.WParam) == EN_CHANGE && message.LParam)
            PostMessageW(reinterpret_cast<HWND>(message.LParam), CM_TEXTCHANGED, 0, 0);
        break;
    case WM_ZM_EDITOR_KEY:
        Activate(this);
        return;
    case CM_INVALIDATE:
        if (getActiveEditor() && isMetering())
        {
            TWinControl::WndProc(message);
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        if (getOpenEditor())
        {
            // Notches as the standard grid counts them, towards the user scrolling down.
            const int delta = static_cast<short>(HIWORD(message.WParam));
            const int step = std::abs(delta) >= WHEEL_DELTA ? delta / WHEEL_DELTA : (delta > 0) - (delta < 0);
            scrollRows(-step);
            message.Result = 0;
            return;
        }
        break;
    case CM_MOUSEWHEEL:
        if (!getActiveEditor()) Activate(this);
        message.Result = 1;
        return;
    default:
        break;
    }
    ZM_standard_grid::WndProc(message);
}

void ZM_editors_grid::KeyDown(WORD& key, TShiftState shift)
{
    if (TWinControl* editor = getOpenEditor())
    {
        if (key == VK_PRIOR || key == VK_NEXT)
        {
            const int page = std::max(VisibleRowCount(), 1);
            scrollRows(key == VK_NEXT ? page : -page);
            key = 0;
            return;
        }
        // A key that would move the cursor brings the hidden editor's cell back into view instead.
        const WORD moves[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_TAB, VK_F2};
        if (editor == m_hiddenEditor && std::find(std::begin(moves), std::end(moves), key) != std::end(moves))
        {
            bringEditorBack();
            key = 0;
            return;
        }
    }
    ZM_standard_grid::KeyDown(key, shift);
}

void ZM_editors_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    mouseDown = true;
    if (!CheckFinishEditing(getEditorForCell(Col(), Row()))) return;
    // The class library's grid gives up a click that did not bring it the focus; an editor's exit
    // handler that keeps the focus must stop the click here, as the editor is the grid's child.
    if (getActiveEditor() && CanFocus())
    {
        Activate(this);
        if (getActiveEditor()) return;
    }
    // Where a double click opens the editor, a single press on the current cell only selects it:
    // an editor opened by the first press of a double click would take the second (and a list
    // dropped by it would close again).
    m_pressOnly = m_dblClickActivateEditor && !shift.Contains(ssDouble);
    ZM_standard_grid::MouseDown(button, shift, x, y);
    m_pressOnly = false;
}

void ZM_editors_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    mouseDown = false;
    ZM_standard_grid::MouseUp(button, shift, x, y);
}

bool ZM_editors_grid::SelectCell(int col, int row)
{
    if (!CheckFinishEditing(getEditorForCell(Col(), Row()))) return false;
    return ZM_standard_grid::SelectCell(col, row);
}

void ZM_editors_grid::DblClick()
{
    if (OnBeforeDblClick) OnBeforeDblClick(this);
    if (m_dblClickActivateEditor)
    {
        int col = -1, row = -1;
        getCellFromCursor(col, row);
        if (row >= FixedRows() && col >= FixedCols() && (GetCellState(col, row) & GCS_CHECKBOX) == 0)
        {
            postEnterEditorMessage();
            return;
        }
    }
    ZM_standard_grid::DblClick();
}

void ZM_editors_grid::ColWidthsChanged()
{
    ZM_standard_grid::ColWidthsChanged();
    updateEditorRect();
}

void ZM_editors_grid::RowHeightsChanged()
{
    ZM_standard_grid::RowHeightsChanged();
    updateEditorRect();
}

void ZM_editors_grid::TopLeftChanged()
{
    ZM_standard_grid::TopLeftChanged();
    updateEditorRect();
    if (getActiveEditor()) Invalidate();
}
