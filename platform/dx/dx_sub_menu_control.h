#pragma once
// The window of an open menu of the suite (a popup menu or a sub-item's sub-menu): lays its links
// out one below the other, paints them in the skin, hot-tracks, opens sub-menus beside itself and
// runs the modal loop and keys it shares with the class library's menus (pal::MenuLoop); Space
// chooses too, and a click outside dismisses the menu. Items that keep a menu open on click (a
// checked button with CloseSubMenuOnClick off) run their click at once; an edit item takes the
// typed text. With the headless backend the test kit answers the loop (testkit::ModalScript).

#include <functional>
#include <vector>

#include "platform/dx/dx_bar_painter.h"

class TdxBarItemLinks;
class TdxBarItemLink;
class TdxBarManager;

namespace pal
{
struct DxMenuRequest
{
    TdxBarItemLinks* links = nullptr;
    TdxBarManager* manager = nullptr;
    DxLinkLook look;
    // Where the menu's top-left corner goes (screen), and the owner's extent: when the menu does not
    // fit below, it goes above the point by ownerHeight; when it does not fit right of it, it ends at
    // the point (a negative ownerWidth: at the point minus that width).
    TPoint at;
    int ownerWidth = 0;
    int ownerHeight = 0;
    // When given, a menu wider than the room right of the point inside these bounds is moved left so
    // that it ends at their right edge.
    const TRect* ownerBounds = nullptr;
};

// Lays the links out as a menu would (sets their ItemRect) and answers the menu's client size.
TSize DxLayoutMenu(const DxMenuRequest& request);
// Shows the menu and runs its loop; answers the link chosen (its item's Click has not run), or null.
TdxBarItemLink* DxTrackMenu(const DxMenuRequest& request);

// The innermost open menu window of the suite, or null.
HWND DxOpenMenuWindow();
// The links a menu window shows, or null for another window.
TdxBarItemLinks* DxMenuLinks(HWND menuWindow);
// Chooses a link of an open menu as a click on it would (null: dismiss the menu).
void DxChooseMenuLink(HWND menuWindow, TdxBarItemLink* link);
} // namespace pal
