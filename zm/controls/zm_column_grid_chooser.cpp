// The column grid's column chooser: running the dialog, filling its list, the dialog's actions on
// the grid and the restoring of the declared columns.

#include <typeinfo>

#include "zm/base/zm_localization.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_dlg_cols.h"

// Builds the chooser, fills its list, colours it and shows it modally, then saves the layout and
// applies the stretch checkbox. The dialog lives in an inner block, so it is destroyed before
// OnColumnDialogClose runs.
void ZM_column_grid::executeColumnDialog()
{
    {
        TObjectPtr<Tdlg_cols> dialog = MakeOwned<Tdlg_cols>(nullptr, this);
        load_cols_to_list(dialog.get());
        ZM_Colors* colors = Colors();
        dialog->SetColor(colors->get_colors(ZM_Colors::GradientLo));
        for (int i = 0; i < dialog->ControlCount(); ++i)
        {
            TControl* control = dialog->Controls(i);
            // typeid must match exactly, so only plain ZM_Panel controls get the border colours
            // and classes derived from it are skipped.
            if (typeid(*control) != typeid(ZM_Panel)) continue;
            auto* panel = static_cast<ZM_Panel*>(control);
            panel->set_colors(1, colors->get_colors(ZM_Colors::BorderHi));
            panel->set_colors(0, colors->get_colors(ZM_Colors::BorderLo));
        }
        try
        {
            dialog->ShowModal();
        }
        catch (...)
        {
            // The layout is saved even when ShowModal throws, and then the exception is passed on.
            WriteColumnsToConfig();
            throw;
        }
        WriteColumnsToConfig();
        // The checkbox is enabled only when a stretched column was declared. Checked restores the
        // declared id (which may be -2, shared width) and, for a real column, its declared width
        // as the minimum. Unchecked sets -1, which turns stretching off.
        if (dialog->btn_dolicz->Enabled())
        {
            if (dialog->btn_dolicz->Checked())
            {
                const int declared = gridInit.alignColId;
                setAlignColId(declared);
                if (declared >= 0 && declared < Columns()->Count())
                    setAlignColMinWidth(Columns()->Items(declared)->Width());
            }
            else
                setAlignColId(-1);
        }
    }
    if (OnColumnDialogClose) OnColumnDialogClose(this);
}

bool ZM_column_grid::isColumnLocked(int id)
{
    // Ids with no column are treated as locked.
    if (id < 0 || id >= Columns()->Count()) return true;
    const ZM_column* column = Columns()->Items(id);
    return id == gridInit.alignColId || id == 0 || column->Disabled() || column->Align();
}

// Adds one list row per Visible column, in display order. A row's Data holds the display position,
// not the id, so later clicks are mapped to ids through the grid as it is at that moment.
void ZM_column_grid::load_cols_to_list(Tdlg_cols* dialog)
{
    TListItems* items = dialog->list->Items();
    items->BeginUpdate();
    items->Clear();
    const int count = getColCount();
    for (int p = 0; p < count; ++p)
    {
        const int id = get_col_id(p);
        if (id < 0 || id >= Columns()->Count()) continue;
        const ZM_column* column = Columns()->Items(id);
        if (!column->Visible()) continue;
        UnicodeString text = column->Caption();
        // The list shows one line per row, so line breaks in a caption become spaces.
        // UnicodeString indexes start at 1.
        for (int i = 1; i <= text.Length(); ++i)
            if (text[i] == u'\n') text[i] = u' ';
        if (p == 0 && text.IsEmpty()) text = GetLocalizationText(TextId::grid_selection);
        TListItem* item = items->Add();
        item->SubItems()->Add(text);
        item->SetData(reinterpret_cast<void*>(static_cast<intptr_t>(p)));
        // A locked column adds the LockedUnchecked offset to its state, so list_mouse_up, which
        // acts only on the plain Unchecked and Checked states, never toggles it.
        item->SetStateIndex((getColHidden(id) ? Tdlg_cols::Unchecked : Tdlg_cols::Checked) +
                            (isColumnLocked(id) ? Tdlg_cols::LockedUnchecked : 0));
    }
    items->EndUpdate();

    const int declared = gridInit.alignColId;
    dialog->btn_dolicz->SetEnabled(declared != -1);
    dialog->btn_dolicz->SetChecked(getAlignColId() != -1);
    // A negative declared id (-2) gets the plural caption. A declared id past the column table
    // leaves the caption unchanged.
    if (declared < 0)
        dialog->btn_dolicz->SetCaption(GetLocalizationText(TextId::grid_calc_columns));
    else if (declared < Columns()->Count())
        dialog->btn_dolicz->SetCaption(UnicodeString(GetLocalizationText(TextId::grid_calc_column)) + u" " +
                                       Columns()->Items(declared)->Caption());
}

// Restores the declared order, widths and hidden flags. Editors and the sorted column are read by
// id before the map is reset, so they can be put back at the same ids afterwards. Columns with no
// ZM_column keep their present width.
void ZM_column_grid::set_to_default()
{
    const int count = getColCount();
    std::vector<TWinControl*> editors(static_cast<size_t>(count));
    for (int id = 0; id < count; ++id)
        editors[static_cast<size_t>(id)] = getColEditors(id);
    const int sortedId = get_col_id(SortColNumber());
    const bool valid = ValidData();
    setValidData(false);
    DenyRepaint();
    // Calls the base class directly with -1, so no id translation happens while the map is
    // rebuilt.
    ZM_standard_grid::setAlignColNumber(-1);
    std::vector<int> widths(static_cast<size_t>(count));
    for (int id = 0; id < count; ++id)
        widths[static_cast<size_t>(id)] =
            id < Columns()->Count() ? Columns()->Items(id)->Width() : ColWidths(id);
    m_map.Reset(widths);
    for (int id = 0; id < count; ++id)
    {
        ZM_editors_grid::setColEditors(id, editors[static_cast<size_t>(id)]);
        try
        {
            SetColWidths(id, widths[static_cast<size_t>(id)]);
        }
        catch (const Exception&)
        {
            // A width the class library refuses keeps the map's value.
        }
        if (id < Columns()->Count() && Columns()->Items(id)->Hidden()) setColHidden(id, true);
    }
    setSortColNumber(get_col_nr(sortedId));
    const int declared = gridInit.alignColId;
    if (declared >= 0) setAlignColMinWidth(ColWidths(get_col_nr(declared)));
    setValidData(valid);
    AllowRepaint();
    // Once repainting is allowed again, the declared stretched column is restored, and its
    // declared width overrides the minimum set above.
    setAlignColId(declared);
    if (declared >= 0 && declared < Columns()->Count())
        setAlignColMinWidth(Columns()->Items(declared)->Width());
    // Re-applying the logical fixed count lets the library's count cover the hidden columns again.
    setFixedCols(FixedCols());
}

// ---- The dialog's actions on the grid

void Tdlg_cols::list_mouse_up(TObject*, TMouseButton button, TShiftState, int x, int y)
{
    TListItem* pressed = pressedItem;
    pressedItem = nullptr;
    // Acts only when the left button is released on the state icon of the same item that was
    // pressed. pressedItem is cleared first so a later release cannot reuse it.
    if (!pressed || button != mbLeft || !list->GetHitTestInfoAt(x, y).Contains(htOnStateIcon) ||
        list->GetItemAt(x, y) != pressed)
        return;
    const int state = pressed->StateIndex();
    if (state != Unchecked && state != Checked) return;
    const int shown = 1 - state;
    pressed->SetStateIndex(shown);
    // The row's Data is a position, turned into an id through the grid's current map.
    const int id = grid->get_col_id(static_cast<int>(reinterpret_cast<intptr_t>(pressed->Data())));
    const bool hide = shown == Unchecked;
    if (grid->getColHidden(id) != hide) grid->setColHidden(id, hide);
}

void Tdlg_cols::MoveRow(int k, int step)
{
    TListItem* a = list->Items()->Item(k);
    TListItem* b = list->Items()->Item(k + step);
    grid->ExchangeColumns(static_cast<int>(reinterpret_cast<intptr_t>(a->Data())),
                          static_cast<int>(reinterpret_cast<intptr_t>(b->Data())), true);
    // The rows keep their positions (Data); the columns travel with state and text.
    const int state = a->StateIndex();
    a->SetStateIndex(b->StateIndex());
    b->SetStateIndex(state);
    const UnicodeString text = a->SubItems()->Strings(0);
    a->SubItems()->SetStrings(0, b->SubItems()->Strings(0));
    b->SubItems()->SetStrings(0, text);
    // The selection follows the moved column.
    list->SetItemIndex(k + step);
}

void Tdlg_cols::btn_move_up_click(TObject*)
{
    const int k = list->ItemIndex();
    // Row 0 never moves, and row 1 cannot move above it. For example, k = 1 returns without doing
    // anything.
    if (k < 2) return;
    MoveRow(k, -1);
}

void Tdlg_cols::btn_move_down_click(TObject*)
{
    const int k = list->ItemIndex();
    // Row 0 and the last row cannot move down.
    if (k < 1 || k >= list->Items()->Count() - 1) return;
    MoveRow(k, 1);
}

void Tdlg_cols::btn_default_click(TObject*)
{
    grid->set_to_default();
    // The list is refilled so its rows match the restored order and states.
    grid->load_cols_to_list(this);
}
