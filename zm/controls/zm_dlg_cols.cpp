/*
 * Builds the column chooser in code: the constructor creates the panels, buttons, check box and
 * report-style list, and wires them to the dialog's handlers. It also paints two image lists at
 * run time, one for the button glyphs and one for the list's check images. The image indices that
 * the buttons and rows use follow the order in which the glyphs are added. On showing, the dialog
 * sizes its height to the list. A left press on a check image is remembered in pressedItem, and
 * locked rows draw in grey.
 */
#include "zm/controls/zm_dlg_cols.h"

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/wingdi.h"
#include "zm/base/zm_localization.h"

namespace
{

// The caption is cleared after the name is set, so the panel shows no text whatever its name.
ZM_Panel* MakePanel(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align, int size)
{
    ZM_Panel* p = NewFlatPanel(owner, parent, align, size);
    p->SetName(name);
    p->SetCaption(UnicodeString());
    return p;
}

// Each button is 28 pixels square and aligned to the top of its parent, so the top given here only
// fixes the stacking order: 0, 28 and 56 put up, down and default one under another.
ZM_custom_button* MakeButton(TComponent* owner, TWinControl* parent, const char16_t* name, int top, int image,
                             ZM_BUTTON_POS position, TextId hint)
{
    auto* b = new ZM_custom_button(owner);
    b->SetName(name);
    static_cast<TControl*>(b)->SetParent(parent);
    b->SetBounds(0, top, 28, 28);
    b->SetAlign(alTop);
    b->SetVertical(true);
    b->SetPosition(position);
    b->setImageIndex(image);
    b->SetHint(GetLocalizationText(hint));
    return b;
}

constexpr TColor kMask = clFuchsia;

// Every glyph starts filled with kMask. AddMasked then treats the pixels still in that colour as
// transparent, so only what is painted over them shows.
TBitmap* NewGlyph(int size)
{
    auto* b = new TBitmap(size, size);
    b->Canvas()->Brush()->SetColor(kMask);
    b->Canvas()->FillRect(TRect(0, 0, size, size));
    return b;
}

// 0 restore defaults (a table with its header), 1 up, 2 down.
void MakeButtonGlyphs(TImageList& list)
{
    const TColor arrow = static_cast<TColor>(0x00A05020);
    {
        std::unique_ptr<TBitmap> b(NewGlyph(16));
        TCanvas* c = b->Canvas();
        c->Pen()->SetColor(static_cast<TColor>(0x00606060));
        c->Brush()->SetColor(clWhite);
        c->Rectangle(1, 2, 15, 14);
        c->Brush()->SetColor(arrow);
        c->FillRect(TRect(2, 3, 14, 6));
        c->MoveTo(6, 6);
        c->LineTo(6, 13);
        c->MoveTo(10, 6);
        c->LineTo(10, 13);
        c->MoveTo(2, 9);
        c->LineTo(14, 9);
        list.AddMasked(b.get(), kMask);
    }
    for (int down = 0; down < 2; ++down)
    {
        std::unique_ptr<TBitmap> b(NewGlyph(16));
        TCanvas* c = b->Canvas();
        c->Pen()->SetColor(arrow);
        c->Brush()->SetColor(arrow);
        // For up, the tip is at y 2 and the head's base at y 8, with the shaft filled from 8 to 14
        // below it. For down, the tip is at 13 and the base at 7, with the shaft from 2 to 7
        // above.
        const int tip = down ? 13 : 2, base = down ? 7 : 8;
        const TPoint head[] = {TPoint(8, tip), TPoint(2, base), TPoint(14, base)};
        c->Polygon(head, 2);
        c->FillRect(down ? TRect(5, 2, 11, 7) : TRect(5, 8, 11, 14));
        list.AddMasked(b.get(), kMask);
    }
}

// Unchecked, checked, greyed unchecked, greyed checked.
void MakeCheckImages(TImageList& list)
{
    // Bit 0 of i adds the checked state and bit 1 the inactive state, so i = 0..3 gives exactly
    // the enum's values Unchecked to LockedChecked.
    for (int i = 0; i < 4; ++i)
    {
        std::unique_ptr<TBitmap> b(NewGlyph(13));
        RECT r{0, 0, 13, 13};
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (i & 1) state |= DFCS_CHECKED;
        if (i & 2) state |= DFCS_INACTIVE;
        DrawFrameControl(b->Canvas()->Handle(), &r, DFC_BUTTON, state);
        list.AddMasked(b.get(), kMask);
    }
}

} // namespace

Tdlg_cols::Tdlg_cols(TComponent*, ZM_column_grid* g) : TSizeForm(), grid(g)
{
    SetName(u"dlg_cols");
    SetCaption(GetLocalizationText(TextId::grid_choose_columns));
    SetBorderIcons(TBorderIcons() << biSystemMenu);
    SetColor(clBtnFace);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    SetPosition(poMainFormCenter);
    SetAutoScroll(false);
    SetClientWidth(352);
    SetClientHeight(332);
    Constraints()->SetMinHeight(212);
    Constraints()->SetMinWidth(240);

    // The image lists exist before any control is given them; the destructor detaches them before
    // these members free them.
    images_cols = std::make_unique<TImageList>(16, 16);
    images_cols->SetColorDepth(cd32Bit);
    MakeButtonGlyphs(*images_cols);
    images_checks = std::make_unique<TImageList>(13, 13);
    images_checks->SetColorDepth(cd24Bit);
    MakeCheckImages(*images_checks);

    // The close button, at left 32 and 90 wide, ends at 122 inside the 124-pixel right-aligned
    // panel.
    pnl_down = MakePanel(this, this, u"pnl_down", alBottom, 33);
    pnl_down->SetBorderWidth(4);
    pnl_down->SetTag(2);
    pnl_down_buttons = MakePanel(this, pnl_down, u"pnl_down_buttons", alRight, 124);
    pnl_down_buttons->SetHeight(25);
    pnl_down_buttons->SetTag(2);
    btn_ok = new TButton(this);
    btn_ok->SetName(u"btn_ok");
    static_cast<TControl*>(btn_ok)->SetParent(pnl_down_buttons);
    btn_ok->SetBounds(32, 0, 90, 25);
    btn_ok->SetCaption(GetLocalizationText(TextId::common_close));
    btn_ok->SetDefault(true);
    btn_ok->SetModalResult(mrOk);

    pnl_hline = MakePanel(this, this, u"pnl_hline", alBottom, 2);
    pnl_hline->SetBevelOuter(bvLowered);
    pnl_hline->SetTop(0);

    pnl_top = MakePanel(this, this, u"pnl_top", alRight, 32);
    pnl_top->SetTag(1);
    // 96 pixels hold the three 28-pixel buttons (84) and the border of 2 at each side, with 8 to
    // spare.
    bar_left = MakePanel(this, pnl_top, u"bar_left", alTop, 96);
    bar_left->SetBorderWidth(2);
    bar_left->SetTag(-1);
    bar_left->SetShowHint(false);
    btn_move_up = MakeButton(this, bar_left, u"btn_move_up", 0, 1, BP_LEFT, TextId::grid_move_up);
    btn_move_down = MakeButton(this, bar_left, u"btn_move_down", 28, 2, BP_CENTER, TextId::grid_move_down);
    btn_default = MakeButton(this, bar_left, u"btn_default", 56, 0, BP_RIGHT, TextId::grid_get_defaults);
    for (ZM_custom_button* b : {btn_move_up, btn_move_down, btn_default})
        b->setImageList(images_cols.get());
    btn_move_up->OnClick = TNotifyEvent(this, &Tdlg_cols::btn_move_up_click);
    btn_move_down->OnClick = TNotifyEvent(this, &Tdlg_cols::btn_move_down_click);
    btn_default->OnClick = TNotifyEvent(this, &Tdlg_cols::btn_default_click);

    ZM_Panel1 = MakePanel(this, this, u"ZM_Panel1", alRight, 2);
    ZM_Panel1->SetBevelOuter(bvLowered);
    ZM_Panel1->SetLeft(0);

    pnl_main = MakePanel(this, this, u"pnl_main", alClient, 0);
    pnl_main->SetBorderWidth(4);
    pnl_check = MakePanel(this, pnl_main, u"pnl_check", alBottom, 26);
    btn_dolicz = new TCheckBox(this);
    btn_dolicz->SetName(u"btn_dolicz");
    static_cast<TControl*>(btn_dolicz)->SetParent(pnl_check);
    btn_dolicz->SetBounds(4, 3, 310, 20);
    btn_dolicz->SetAnchors(TAnchors() << akLeft << akTop << akRight);
    btn_dolicz->SetCaption(u"Doliczaj kolumnę");

    list = new TListView(this);
    list->SetName(u"list");
    static_cast<TControl*>(list)->SetParent(pnl_main);
    list->SetAlign(alClient);
    list->SetViewStyle(vsReport);
    list->SetRowSelect(true);
    list->SetReadOnly(true);
    list->SetDoubleBuffered(true);
    // Each row's StateIndex picks one of the four check images, shown in the fixed 25-pixel first
    // column; the name column takes the remaining width.
    list->SetStateImages(images_checks.get());
    TListColumn* check = list->Columns()->Add();
    check->SetWidth(25);
    check->SetMinWidth(25);
    check->SetMaxWidth(25);
    TListColumn* name = list->Columns()->Add();
    name->SetAutoSize(true);
    name->SetCaption(GetLocalizationText(TextId::common_name));
    list->OnCustomDrawItem = TLVCustomDrawItemEvent(this, &Tdlg_cols::list_custom_draw_item);
    list->OnMouseDown = TMouseEvent(this, &Tdlg_cols::list_mouse_down);
    list->OnMouseUp = TMouseEvent(this, &Tdlg_cols::list_mouse_up);
}

Tdlg_cols::~Tdlg_cols()
{
    // The buttons and the list must not keep the image lists past their end.
    for (ZM_custom_button* b : {btn_move_up, btn_move_down, btn_default})
        b->setImageList(nullptr);
    list->SetStateImages(nullptr);
}

void Tdlg_cols::DoShow()
{
    TSizeForm::DoShow();
    // A row is measured by the first item's drawn height when there is one, otherwise by the
    // list's item height. The height then fits the header, every row plus one spare, and the
    // panels below. Example: header 20, five rows of 17, pnl_down 33, borders 2 × 4 and pnl_check
    // 26 give 20 + 102 + 33 + 8 + 26 = 189, below the 212 minimum set in the constructor.
    const int itemHeight = list->Items()->Count() > 0 ? list->Items()->Item(0)->DisplayRect(drBounds).Height()
                                                      : list->ItemHeight();
    SetClientHeight(list->HeaderHeight() + (list->Items()->Count() + 1) * itemHeight + pnl_down->Height() +
                    2 * pnl_main->BorderWidth() + pnl_check->Height());
    list->SetItemIndex(1);
    list->SetParentColor(false);
    list->SetColor(clWhite);
}

void Tdlg_cols::list_custom_draw_item(TCustomListView* sender, TListItem* item, TCustomDrawState,
                                      bool& defaultDraw)
{
    // The list still draws the item itself; only the font colour is set first. State indices above
    // Checked (the two locked images) get grey text.
    defaultDraw = true;
    if (item->StateIndex() > Checked) sender->Canvas()->Font()->SetColor(clGray);
}

void Tdlg_cols::list_mouse_down(TObject*, TMouseButton button, TShiftState, int x, int y)
{
    // Cleared on every press, so a press anywhere else leaves no item from an earlier press. Only
    // a left press on the state icon records the row under the cursor.
    pressedItem = nullptr;
    if (button == mbLeft && list->GetHitTestInfoAt(x, y).Contains(htOnStateIcon))
        pressedItem = list->GetItemAt(x, y);
}
