#pragma once
// Tdlg_cols: the column chooser of a column grid. It lists the grid's columns in display order with
// a check image each; a click on the image shows or hides the column at once, the buttons move the
// selected column up or down or restore the declared columns, and the check box switches the
// declared stretched column. Every change goes to the grid while the dialog is open; there is no
// cancel. Run by ZM_column_grid::executeColumnDialog.

#include <memory>

#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/gfx/image_list.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_size_form.h"

class ZM_column_grid;

class Tdlg_cols : public TSizeForm
{
public:
    // The owner is not used: the dialog lives inside executeColumnDialog.
    Tdlg_cols(TComponent* owner, ZM_column_grid* grid);
    ~Tdlg_cols() override;

    // State images of the list.
    enum : int
    {
        Unchecked = 0,
        Checked = 1,
        LockedUnchecked = 2,
        LockedChecked = 3
    };

    void list_custom_draw_item(TCustomListView* sender, TListItem* item, TCustomDrawState state,
                               bool& defaultDraw);
    void list_mouse_down(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void list_mouse_up(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void btn_move_up_click(TObject* sender);
    void btn_move_down_click(TObject* sender);
    void btn_default_click(TObject* sender);

    ZM_column_grid* Grid() const { return grid; }
    TListItem* PressedItem() const { return pressedItem; }

    ZM_Panel* pnl_down;
    ZM_Panel* pnl_down_buttons;
    TButton* btn_ok;
    ZM_Panel* pnl_hline;
    ZM_Panel* pnl_top;
    ZM_Panel* bar_left;
    ZM_custom_button* btn_move_up;
    ZM_custom_button* btn_move_down;
    ZM_custom_button* btn_default;
    ZM_Panel* ZM_Panel1;
    ZM_Panel* pnl_main;
    ZM_Panel* pnl_check;
    TCheckBox* btn_dolicz;
    TListView* list;
    std::unique_ptr<TImageList> images_cols;
    std::unique_ptr<TImageList> images_checks;

protected:
    void DoShow() override;

private:
    // Exchanges list rows k and k + step in the grid and in the list, then selects the other row.
    void MoveRow(int k, int step);

    ZM_column_grid* grid;
    TListItem* pressedItem = nullptr;
};
