#pragma once
// The drawing and measuring of item links, shared by the bars (links side by side) and the menus
// (links one below the other), in the skin of the manager or ribbon that shows them.

#include "platform/controls/controls.h"
#include "platform/dx/dx_ribbon_skin.h"

class TdxBarItem;
class TdxBarItemLink;

namespace pal
{
enum class DxPlace
{
    Bar,
    Menu
};

struct DxLinkLook
{
    TdxCustomRibbonSkin* skin = nullptr;
    TCustomImageList* images = nullptr;
    TCustomImageList* largeImages = nullptr;
    TFont* font = nullptr;
    int accent = 1;
};

struct DxLinkState
{
    bool hot = false;
    bool pressed = false;
    bool arrowHot = false; // the mouse is over a drop-down button's arrow part
    bool dropped = false;  // its menu is open
};

// The size a link needs (a menu stretches it to the menu's width).
TSize DxLinkSize(TCanvas* canvas, const DxLinkLook& look, TdxBarItemLink* link, DxPlace place);
void DxDrawLink(TCanvas* canvas, const DxLinkLook& look, TdxBarItemLink* link, const TRect& rect,
                DxPlace place, const DxLinkState& state);
// The begin-group line before a link: its thickness and drawing.
int DxGroupLineSize(DxPlace place);
void DxDrawGroupLine(HDC dc, const DxLinkLook& look, const TRect& rect, DxPlace place);
// The text box of an edit item's link.
TRect DxEditBox(TCanvas* canvas, const DxLinkLook& look, TdxBarItemLink* link, const TRect& rect,
                DxPlace place);
// The arrow part of a drop-down button on a bar.
TRect DxDropArrowPart(const TRect& rect);
// Whether the user can move to (hot-track, choose) the link.
bool DxSelectable(TdxBarItemLink* link);
// The width of the glyph column of menus.
int DxMenuGutter(const DxLinkLook& look);
} // namespace pal
