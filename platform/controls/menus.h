#pragma once
// The class library's Menus unit: menu items, popup menus, shortcuts, and the default drawing of
// menu items. A popup menu is a top-level popup window of its own drawn by this unit; Popup runs a
// modal loop until the menu closes and only then runs the chosen item's click.

#include <vector>

#include "platform/controls/controls.h"
#include "platform/rtl/exceptions.h"

class TMenu;
class TPopupMenu;
class TMenuItem;

typedef WORD TShortCut;
enum : TShortCut
{
    scShift = 0x2000,
    scCtrl = 0x4000,
    scAlt = 0x8000,
    scNone = 0
};
TShortCut ShortCut(WORD key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift);
// "Ctrl+C", "Shift+Del", "F4"...; empty for 0.
UnicodeString ShortCutToText(TShortCut shortCut);
// The reverse of ShortCutToText (ignoring case); 0 for an unknown text.
TShortCut TextToShortCut(const UnicodeString& text);

enum TOwnerDrawStateItem
{
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
using TOwnerDrawState = Set<TOwnerDrawStateItem, odSelected, odComboBoxEdit>;
// Owner drawing of a combo box's or list box's item.
using TDrawItemEvent = Closure<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;

using TMenuDrawItemEvent = Closure<void(TObject* sender, TCanvas* canvas, TRect rect, bool selected)>;
using TAdvancedMenuDrawItemEvent =
    Closure<void(TObject* sender, TCanvas* canvas, TRect rect, TOwnerDrawState state)>;
using TMenuMeasureItemEvent = Closure<void(TObject* sender, TCanvas* canvas, int& width, int& height)>;

#define cLineCaption u"-"

class EMenuError : public Exception
{
public:
    using Exception::Exception;
};

class TMenuItem : public TComponent
{
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value) { m_caption = value; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    bool Default() const { return m_default; }
    void SetDefault(bool value);
    bool RadioItem() const { return m_radioItem; }
    void SetRadioItem(bool value);
    bool AutoCheck() const { return m_autoCheck; }
    void SetAutoCheck(bool value) { m_autoCheck = value; }
    BYTE GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(BYTE value) { m_groupIndex = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }
    TShortCut ShortCut() const { return m_shortCut; }
    void SetShortCut(TShortCut value) { m_shortCut = value; }
    UnicodeString Hint() const { return m_hint; }
    void SetHint(const UnicodeString& value) { m_hint = value; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int value) { m_helpContext = value; }
    TBasicAction* Action() const { return m_action; }
    void SetAction(TBasicAction* value);
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* value);
    bool IsLine() const { return m_caption == cLineCaption; }

    // ---- Children
    int Count() const { return static_cast<int>(m_items.size()); }
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Removes and frees the item at index.
    void Delete(int index);
    void Remove(TMenuItem* item);
    // Frees every child.
    void Clear();
    int IndexOf(TMenuItem* item) const;
    // A child by caption, ignoring "&" and case; null when none.
    TMenuItem* Find(const UnicodeString& caption) const;
    TMenuItem* Parent() const { return m_parent; }
    TMenu* GetParentMenu() const;
    int MenuIndex() const { return m_parent ? m_parent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

    // The user chose the item: AutoCheck, then the action's Execute or OnClick.
    virtual void Click();
    // Owner drawing: OnAdvancedDrawItem, else OnDrawItem, else the default drawing.
    void DoDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
    void DoMeasureItem(TCanvas* canvas, int& width, int& height);

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void ActionChange(TObject* sender);
    friend class TBasicAction;

private:
    void TurnSiblingsOff();
    UnicodeString m_caption;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_default = false;
    bool m_radioItem = false;
    bool m_autoCheck = false;
    BYTE m_groupIndex = 0;
    int m_imageIndex = -1;
    TShortCut m_shortCut = 0;
    UnicodeString m_hint;
    int m_helpContext = 0;
    TBasicAction* m_action = nullptr;
    std::unique_ptr<TBitmap> m_bitmap;
    std::vector<TMenuItem*> m_items;
    TMenuItem* m_parent = nullptr;
    TMenu* m_menu = nullptr; // for the root item
    friend class TMenu;
};

class TMenu : public TComponent
{
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    // The root item; the menu's entries are its children.
    TMenuItem* Items() const { return m_items; }
    TCustomImageList* Images() const { return m_images; }
    void SetImages(TCustomImageList* value) { m_images = value; }
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool value) { m_ownerDraw = value; }
    // The item with the shortcut among the enabled visible items (depth first), or null.
    TMenuItem* FindItemByShortCut(TShortCut shortCut) const;
    // Runs the item of a key's shortcut; true when one ran.
    bool IsShortCut(WORD key, TShiftState shift);

private:
    TMenuItem* m_items;
    TCustomImageList* m_images = nullptr;
    bool m_ownerDraw = false;
};

enum TPopupAlignment
{
    paLeft,
    paRight,
    paCenter
};

class TPopupMenu : public TMenu
{
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Shows the menu at a screen point and returns once it closed; the chosen item's Click runs
    // after the menu window is gone.
    virtual void Popup(int x, int y);
    TComponent* PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(TComponent* value) { m_popupComponent = value; }
    TPoint PopupPoint() const { return m_popupPoint; }
    TPopupAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TPopupAlignment value) { m_alignment = value; }
    bool AutoPopup() const { return m_autoPopup; }
    void SetAutoPopup(bool value) { m_autoPopup = value; }
    // The item chosen in the last Popup (null when it was dismissed).
    TMenuItem* LastChosen() const { return m_lastChosen; }

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

private:
    TComponent* m_popupComponent = nullptr;
    TPoint m_popupPoint;
    TPopupAlignment m_alignment = paLeft;
    bool m_autoPopup = true;
    TMenuItem* m_lastChosen = nullptr;
};

// The class library's drawing of a menu item (text, shortcut, check, image, separator) in the
// classic look; owner-drawn items call it for the parts they keep.
void DrawMenuItem(TMenuItem* item, TCanvas* canvas, TRect rect, TOwnerDrawState state);
// The size the default drawing needs for an item.
TSize MeasureMenuItem(TMenuItem* item, TCanvas* canvas);

namespace pal
{
// The popup menu window now open (the innermost), or null; tests read it and click into it.
HWND OpenPopupMenuWindow();
// While a popup menu is open, keyboard messages are its own (whichever loop retrieved them);
// true when the message was taken. The application's message processing calls it first.
bool MenuFilterMessage(MSG& msg);
// The item rectangle of a visible item in the open popup window (client coordinates).
TRect PopupMenuItemRect(HWND menuWindow, TMenuItem* item);
// The item whose children a popup window shows, or null for another window.
TMenuItem* PopupMenuRoot(HWND menuWindow);
// Closes a popup window's loop choosing an item (null: dismissed), as a click on it would.
void ChoosePopupMenuItem(HWND menuWindow, TMenuItem* item);
// Runs a popup menu's modal loop for the children of root at a screen point; answers the chosen
// item or null. Shared by TPopupMenu and the edit's context menu.
TMenuItem* TrackMenu(TMenuItem* root, TCustomImageList* images, int x, int y, TPopupAlignment alignment);
} // namespace pal
