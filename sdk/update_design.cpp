/*
 * Paints the in-house buttons with a ribbon skin chosen by the viewer's theme, and re-colours
 * whole control trees from the viewer's interface colours. The held skin is created in the
 * constructor, replaced by skinChanged and released in the destructor. The three button painters
 * draw through it, so they always use whichever skin is current. updateForm starts a walk in which
 * updateChildControls sends each child to the updater for its exact class and descends into any
 * other windowed control; panels, page controls and tab controls then walk their own children.
 * Colours and the theme are asked of the viewer on every use, through the plugin id.
 */
#include "sdk/update_design.h"

#include <utility>

#include "platform/dx/cx_look_and_feel.h"
#include "platform/dx/cx_tab_control.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/dx/dx_ribbon_skin.h"
#include "sdk/vcl_zm_window.h"
#include "zm/controls/text_elem.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_splitter.h"
#include "zm/controls/zm_tree_grid.h"

namespace vcl_zm
{

namespace
{

// Passed unchanged as the last argument of every skin drawing call in this file.
constexpr int kAccent = 1;

// Two skin names per theme: controls goes to the suite's look-and-feel objects, manager to the bar
// managers' look and feel.
struct SkinRow
{
    const char16_t* controls;
    const char16_t* manager;
};

// Black and Blue have their own rows; White and any other theme value fall to the default row.
SkinRow SkinNames(viewer::Theme theme)
{
    switch (theme)
    {
    case viewer::Theme::Black:
        return {u"Office2013DarkGray", u"Office2010Black"};
    case viewer::Theme::Blue:
        return {u"Office2007Blue", u"Office2007Blue"};
    default:
        return {u"Office2013White", u"Office2013LightGray"};
    }
}

// A button counts as a split button exactly when it has a popup menu. Only then do the painters
// draw the arrow and, in the hover and down states, split the button into parts.
bool HasDropDown(ZM_custom_button* button)
{
    return button->PopupMenu() != nullptr;
}

// The main part of a split button: all but the last W pixels along the button (rect bottom or
// right = edge + 1 - W); the arrow part runs from there to the edge.
TRect MainPart(const TRect& r, ZM_custom_button* button)
{
    TRect main = r;
    // For a horizontal button with right = 100 and DropDownWidth 15, main.right becomes 86; a
    // vertical button is cut the same way on its bottom edge.
    if (button->Vertical())
        main.bottom = r.bottom + 1 - button->DropDownWidth();
    else
        main.right = r.right + 1 - button->DropDownWidth();
    return main;
}

// Starts where MainPart ends, so the two parts share that edge and together cover r: with the
// numbers above, the arrow part runs from 86 to 100.
TRect ArrowPart(const TRect& r, ZM_custom_button* button)
{
    TRect arrow = r;
    if (button->Vertical())
        arrow.top = MainPart(r, button).bottom;
    else
        arrow.left = MainPart(r, button).right;
    return arrow;
}

} // namespace

// skinChanged doubles as the first load, because ReleaseSkin finds m_skin still null and does
// nothing. Since this runs inside the constructor, the getCurrentRibbonSkin it calls is this
// class's own, not a derived override.
UpdateDesign::UpdateDesign(void* pid) : m_pid(pid)
{
    skinChanged();
}

UpdateDesign::~UpdateDesign()
{
    ReleaseSkin();
}

// Does nothing on null and leaves m_skin null, so the destructor and skinChanged may both call it
// in either order.
void UpdateDesign::ReleaseSkin()
{
    if (!m_skin) return;
    m_skin->RemoveReference();
    delete m_skin;
    m_skin = nullptr;
}

// Nothing is cached: each call asks the viewer, so a walk after a theme change picks up the new
// colours.
TColor UpdateDesign::GuiColor(viewer::GuiColor index)
{
    return viewer::GuiColorOf(m_pid, index);
}

viewer::Theme UpdateDesign::Theme()
{
    return viewer::GuiTheme(m_pid);
}

void UpdateDesign::skinChanged()
{
    ReleaseSkin();
    m_skin = getCurrentRibbonSkin();
    m_skin->AddReference();
}

// Each call makes a new object. skinChanged keeps one, and updateRibbon hands a separate one to
// each ribbon it updates.
TdxCustomRibbonSkin* UpdateDesign::getCurrentRibbonSkin()
{
    switch (Theme())
    {
    case viewer::Theme::Black:
        return new TdxBlackRibbon2010Skin();
    case viewer::Theme::Blue:
        return new TdxBlueRibbonSkin();
    default:
        return new TdxWhiteRibbon2013Skin();
    }
}

UnicodeString UpdateDesign::getCurrentSkinName()
{
    return SkinNames(Theme()).controls;
}

UnicodeString UpdateDesign::getCurrentSkinNameForManager()
{
    return SkinNames(Theme()).manager;
}

// ---- Button painters ------------------------------------------------------------------------------

void UpdateDesign::customButtonOnDrawNormal(ZM_custom_button* button, TCanvas* canvas)
{
    HDC dc = canvas->Handle();
    TRect r = button->ClientRect();
    // A separator is inset by 2 pixels at both ends along the axis given by Vertical, and nothing
    // else is drawn. For example, a vertical one with top 0 and bottom 40 spans 2 to 38.
    if (button->Separator())
    {
        if (button->Vertical())
        {
            r.top += 2;
            r.bottom -= 2;
        }
        else
        {
            r.left += 2;
            r.right -= 2;
        }
        m_skin->DrawItemSeparator(dc, r, button->Vertical(), kAccent);
        return;
    }
    // In the normal state only a pushed-down button gets a background, and a disabled one only
    // when DownWhenDisabled is set.
    if (button->Down() && (button->Enabled() || button->DownWhenDisabled()))
        m_skin->DrawLargeButton(dc, r, DXBAR_CHECKED, kAccent);
    if (HasDropDown(button)) customButtonDrawArrow(button, canvas);
}

void UpdateDesign::customButtonOnDrawHover(ZM_custom_button* button, TCanvas* canvas)
{
    HDC dc = canvas->Handle();
    const TRect r = button->ClientRect();
    const int whole = button->Down() ? DXBAR_HOTCHECK : DXBAR_HOT;
    if (!HasDropDown(button))
    {
        m_skin->DrawSmallButton(dc, r, whole, kAccent);
        return;
    }
    // With the pointer over the arrow, the arrow part is hot and the main part only active;
    // otherwise it is the reverse, except that a down button's main part is always hot-checked.
    const bool a = button->overDropDown;
    const int mainState = button->Down() ? DXBAR_HOTCHECK : (a ? DXBAR_ACTIVE : DXBAR_HOT);
    const int arrowState = a ? DXBAR_HOT : DXBAR_ACTIVE;
    // A button whose whole face opens the menu is painted as one piece. A horizontal split button
    // gets the whole-button hot background under its two parts; a vertical one gets only its
    // parts.
    if (button->WholeBtnDropDown())
        m_skin->DrawSmallButton(dc, r, whole, kAccent);
    else if (button->Vertical())
    {
        m_skin->DrawLargeButtonDropButtonMainPart(dc, MainPart(r, button), mainState, kAccent);
        m_skin->DrawLargeButtonDropButtonArrowPart(dc, ArrowPart(r, button), arrowState, kAccent);
    }
    else
    {
        m_skin->DrawSmallButton(dc, r, whole, kAccent);
        m_skin->DrawSmallButtonDropButtonMainPart(dc, MainPart(r, button), mainState, kAccent);
        m_skin->DrawSmallButtonDropButtonArrowPart(dc, ArrowPart(r, button), arrowState, kAccent);
    }
    customButtonDrawArrow(button, canvas);
}

void UpdateDesign::customButtonOnDrawDown(ZM_custom_button* button, TCanvas* canvas)
{
    HDC dc = canvas->Handle();
    const TRect r = button->ClientRect();
    if (!HasDropDown(button))
    {
        m_skin->DrawSmallButton(dc, r, DXBAR_PRESSED, kAccent);
        return;
    }
    // The part under the pointer is drawn pressed and the other part active.
    const bool a = button->overDropDown;
    const int mainState = a ? DXBAR_ACTIVE : DXBAR_PRESSED;
    const int arrowState = a ? DXBAR_PRESSED : DXBAR_ACTIVE;
    if (button->WholeBtnDropDown())
        m_skin->DrawSmallButton(dc, r, DXBAR_PRESSED, kAccent);
    else if (button->Vertical())
    {
        m_skin->DrawLargeButtonDropButtonMainPart(dc, MainPart(r, button), mainState, kAccent);
        m_skin->DrawLargeButtonDropButtonArrowPart(dc, ArrowPart(r, button), arrowState, kAccent);
    }
    else
    {
        m_skin->DrawSmallButtonDropButtonMainPart(dc, MainPart(r, button), mainState, kAccent);
        m_skin->DrawSmallButtonDropButtonArrowPart(dc, ArrowPart(r, button), arrowState, kAccent);
    }
    customButtonDrawArrow(button, canvas);
}

void UpdateDesign::customButtonDrawArrow(ZM_custom_button* button, TCanvas* canvas)
{
    const TRect r = button->ClientRect();
    // The 5 by 4 arrow is centred in the last w pixels along the button and in the middle across
    // it. Horizontal, with r = (0,0,60,22) and w = 15: left = (120-15-5)/2 = 50 and top = 19/2 =
    // 9, so the arrow fills (50,9,55,13). Vertical, with r = (0,0,40,60): left = 36/2 = 18 and top
    // = 101/2 = 50.
    const int w = button->DropDownWidth();
    int left, top;
    if (button->Vertical())
    {
        left = (r.left + r.right - 4) / 2;
        top = (2 * r.bottom - w - 4) / 2;
    }
    else
    {
        left = (2 * r.right - w - 5) / 2;
        top = (r.top + r.bottom - 3) / 2;
    }
    m_skin->DrawArrowDown(canvas->Handle(), TRect(left, top, left + 5, top + 4),
                          button->overDropDown ? DXBAR_PRESSED : DXBAR_ACTIVE, kAccent);
}

// ---- Re-colouring ---------------------------------------------------------------------------------

void UpdateDesign::updateForm(TForm* form)
{
    // Tags 1 to 3 choose a tagged colour, so tag 2 gives TaggedGuiColor(2); any other tag gives
    // Face.
    const int tag = static_cast<int>(form->Tag());
    form->SetColor(GuiColor(tag >= 1 && tag <= 3 ? viewer::TaggedGuiColor(tag) : viewer::GuiColor::Face));
    updateChildControls(form);
}

void UpdateDesign::updateChildControls(TWinControl* parent)
{
    // The count is read again after each child: an update may add or remove controls.
    for (int i = 0; i < parent->ControlCount(); ++i)
    {
        // Order matters here. A Window is matched by dynamic_cast, so subclasses are caught too,
        // and it is tested before the fallback that walks any other windowed control. Controls
        // that match nothing are left as they are.
        TControl* child = parent->Controls(i);
        if (child->ClassIs<ZM_Panel>())
            updatePanel(static_cast<ZM_Panel*>(child));
        else if (child->ClassIs<ZM_splitter>())
            updateSplitter(static_cast<ZM_splitter*>(child));
        else if (child->ClassIs<ZM_tree_grid>())
            updateGrid(static_cast<ZM_tree_grid*>(child));
        else if (child->ClassIs<TcxPageControl>())
            updatePageControl(static_cast<TcxPageControl*>(child));
        else if (child->ClassIs<TcxTabControl>())
            updateTabControl(static_cast<TcxTabControl*>(child));
        else if (child->ClassIs<TdxRibbon>())
            updateRibbon(static_cast<TdxRibbon*>(child));
        else if (auto* window = dynamic_cast<vcl_zm::Window*>(child))
            updateForm(window);
        else if (child->ClassIs<ZM_custom_button>())
            updateCustomButton(static_cast<ZM_custom_button*>(child));
        else if (auto* windowed = dynamic_cast<TWinControl*>(child))
            updateChildControls(windowed);
    }
    // Bar managers are owned components, not child controls, so they are found in the component
    // list of each parent the walk visits.
    for (int i = 0; i < parent->ComponentCount(); ++i)
        if (parent->Components(i)->ClassIs<TdxBarManager>())
            updateManager(static_cast<TdxBarManager*>(parent->Components(i)));
}

void UpdateDesign::updatePanel(ZM_Panel* panel)
{
    const int tag = static_cast<int>(panel->Tag());
    // Tag -1 makes the panel follow its parent's colour and -2 keeps whatever colour it has; any
    // other tag outside 1 to 3 gives Face.
    if (tag >= 1 && tag <= 3)
        panel->SetColor(GuiColor(viewer::TaggedGuiColor(tag)));
    else if (tag == -1)
        panel->SetParentColor(true);
    else if (tag != -2)
        panel->SetColor(GuiColor(viewer::GuiColor::Face));
    // Border slot 1 takes BorderHi in every theme except White, where it takes Face.
    panel->set_colors(1, Theme() != viewer::Theme::White ? GuiColor(viewer::GuiColor::BorderHi)
                                                         : GuiColor(viewer::GuiColor::Face));
    panel->set_colors(0, GuiColor(viewer::GuiColor::BorderLo));
    updateChildControls(panel);
}

void UpdateDesign::updateSplitter(ZM_splitter* splitter)
{
    splitter->SetBeveled(true);
    const viewer::Theme theme = Theme();
    // Any theme value other than these three leaves the bevel type as it was.
    if (theme == viewer::Theme::Blue || theme == viewer::Theme::Black)
        splitter->setBevelType(bvtStripes);
    else if (theme == viewer::Theme::White)
        splitter->setBevelType(bvtDots);
    splitter->SetColor(GuiColor(viewer::GuiColor::Window));
    splitter->setColorBorderHi(GuiColor(viewer::GuiColor::Face));
    splitter->setColorBorderLo(GuiColor(viewer::GuiColor::BorderLo));
}

void UpdateDesign::updateGrid(ZM_tree_grid* grid)
{
    using C = viewer::GuiColor;
    // Palette slot and the viewer's colour for it.
    static const std::pair<int, C> kSlots[] = {
        {0, C::BorderHi},         {1, C::BorderLo},        {2, C::GradientHi},    {3, C::GradientLo},
        {4, C::SelGradientHi},    {5, C::SelGradientMid},  {6, C::SelGradientLo}, {7, C::FocusGradientHi},
        {8, C::FocusGradientMid}, {9, C::FocusGradientLo}, {11, C::GridLine},     {12, C::HeaderBorderLo},
        {13, C::HeaderBorderHi},  {15, C::GridBackground}};
    // Slots missing from the table, 10 and 14, keep their colours.
    for (const auto& [slot, color] : kSlots)
        grid->Colors()->set_colors(slot, GuiColor(color));
    // The table may be absent. When present, it must have at least 10 entries for the writes at
    // indices 8, 9 and 1.
    if (TEXT_ELEM* elements = grid->TextElemTable())
    {
        elements[8].backColor = GuiColor(viewer::GuiColor::Window);
        elements[9].backColor = static_cast<TColor>(0xFFFFFF);
        elements[1].fontColor = GuiColor(viewer::GuiColor::Text);
    }
    grid->UpdateFrame();
}

void UpdateDesign::updatePageControl(TcxPageControl* pageControl)
{
    updateLookAndFeel(pageControl->LookAndFeel());
    for (int i = 0; i < pageControl->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(pageControl->Controls(i))) updateChildControls(child);
}

void UpdateDesign::updateTabControl(TcxTabControl* tabControl)
{
    updateLookAndFeel(tabControl->LookAndFeel());
    // Unlike a page control, the tab control itself is the parent walked, so controls placed
    // directly on it are re-coloured.
    updateChildControls(tabControl);
}

void UpdateDesign::updateRibbon(TdxRibbon* ribbon)
{
    // Gets a fresh skin object of the current theme, separate from the one held in m_skin.
    ribbon->SetColorScheme(getCurrentRibbonSkin());
}

void UpdateDesign::updateLookAndFeel(TcxLookAndFeel* lookAndFeel)
{
    lookAndFeel->SetNativeStyle(false);
    lookAndFeel->SetSkinName(getCurrentSkinName());
}

void UpdateDesign::updateManager(TdxBarManager* manager)
{
    manager->LookAndFeel()->SetSkinName(getCurrentSkinNameForManager());
}

void UpdateDesign::updateCustomButton(ZM_custom_button* button)
{
    // MainPart, ArrowPart and customButtonDrawArrow all measure from this width, so after a walk
    // every button's parts and arrow come out as in the 15-pixel examples above.
    button->SetDropDownWidth(15);
}

} // namespace vcl_zm
