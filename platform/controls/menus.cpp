// Menu items, popup menus with their own window and modal loop, shortcuts and the default
// drawing of menu items.

#include "platform/controls/menus.h"

#include <algorithm>
#include <unordered_map>

#include "platform/controls/actnlist.h"
#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"
#include "platform/controls/menu_loop.h"
#include "platform/gfx/check_mark.h"
#include "platform/ui/ui_hooks.h"

// ---- Shortcuts -----------------------------------------------------------------------------------

TShortCut ShortCut(WORD key, TShiftState shift)
{
    // The low byte holds the key and the modifier bits sit above it, so a key code that needs the
    // high byte cannot be encoded and gives 0, meaning no shortcut.
    if (key & 0xFF00) return 0;
    TShortCut sc = key;
    if (shift.Contains(ssShift)) sc |= scShift;
    if (shift.Contains(ssCtrl)) sc |= scCtrl;
    if (shift.Contains(ssAlt)) sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift)
{
    // Reverses ShortCut: the low byte becomes the key again and each modifier bit its shift flag,
    // starting from an empty shift state.
    key = shortCut & 0xFF;
    shift = TShiftState();
    if (shortCut & scShift) shift << ssShift;
    if (shortCut & scCtrl) shift << ssCtrl;
    if (shortCut & scAlt) shift << ssAlt;
}

namespace
{
struct KeyName
{
    WORD key;
    const char16_t* name;
};
// Named keys, looked up before letters, digits and function keys; a key in none of these has no
// text.
const KeyName kKeyNames[] = {
    {VK_BACK, u"BkSp"},   {VK_TAB, u"Tab"},    {VK_RETURN, u"Enter"}, {VK_ESCAPE, u"Esc"},
    {VK_SPACE, u"Space"}, {VK_PRIOR, u"PgUp"}, {VK_NEXT, u"PgDn"},    {VK_END, u"End"},
    {VK_HOME, u"Home"},   {VK_LEFT, u"Left"},  {VK_UP, u"Up"},        {VK_RIGHT, u"Right"},
    {VK_DOWN, u"Down"},   {VK_INSERT, u"Ins"}, {VK_DELETE, u"Del"},
};

UnicodeString KeyText(WORD key)
{
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    // Virtual keys of letters and digits equal their characters, so the code itself is the text.
    if ((key >= u'A' && key <= u'Z') || (key >= u'0' && key <= u'9'))
        return UnicodeString(std::u16string(1, static_cast<char16_t>(key)));
    // Function keys count from VK_F1: VK_F1 gives "F1" and VK_F12 gives "F12".
    if (key >= VK_F1 && key <= VK_F24)
        return UnicodeString(u"F") + UnicodeString(std::u16string(std::to_string(key - VK_F1 + 1).begin(),
                                                                  std::to_string(key - VK_F1 + 1).end()));
    return UnicodeString();
}

// Removes hotkey markers: "Save &As" becomes "Save As", "R&&D" becomes "R&D", and a lone trailing
// '&' is dropped.
UnicodeString StripHotkey(const UnicodeString& caption)
{
    std::u16string out;
    const std::u16string& s = caption.u16();
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == u'&')
        {
            if (i + 1 < s.size() && s[i + 1] == u'&') out += u'&', ++i;
            continue;
        }
        out += s[i];
    }
    return UnicodeString(out);
}
} // namespace

// Modifiers always come out in the order Shift, Ctrl, Alt, so Ctrl and Shift with S reads
// "Shift+Ctrl+S"; a key without a name gives an empty string even when modifiers are set.
UnicodeString ShortCutToText(TShortCut shortCut)
{
    UnicodeString key = KeyText(shortCut & 0xFF);
    if (key.IsEmpty()) return UnicodeString();
    UnicodeString out;
    if (shortCut & scShift) out += u"Shift+";
    if (shortCut & scCtrl) out += u"Ctrl+";
    if (shortCut & scAlt) out += u"Alt+";
    return out + key;
}

TShortCut TextToShortCut(const UnicodeString& text)
{
    UnicodeString rest = text;
    TShortCut mods = 0;
    // Prefixes are stripped in any order and case, pass after pass, until none matches:
    // "ctrl+shift+f5" leaves Ctrl and Shift set and the rest "f5".
    for (bool again = true; again;)
    {
        again = false;
        struct
        {
            const char16_t* prefix;
            TShortCut bit;
        } prefixes[] = {{u"Shift+", scShift}, {u"Ctrl+", scCtrl}, {u"Alt+", scAlt}};
        for (auto& p : prefixes)
        {
            UnicodeString pre(p.prefix);
            // The rest must be longer than the prefix, so a trailing "Ctrl+" stays as the key name
            // and then matches no key.
            if (rest.Length() > pre.Length() && rest.SubString(1, pre.Length()).CompareIC(pre) == 0)
            {
                mods |= p.bit;
                rest = rest.SubString(pre.Length() + 1, rest.Length());
                again = true;
            }
        }
    }
    // Every byte-sized key code is tried through KeyText and the first whose name matches wins; a
    // name that matches none gives 0, which drops the modifiers too.
    for (WORD k = 1; k < 0xFF; ++k)
    {
        UnicodeString name = KeyText(k);
        if (!name.IsEmpty() && name.CompareIC(rest) == 0) return static_cast<TShortCut>(k | mods);
    }
    return 0;
}

// ---- TMenuItem -----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem()
{
    // The item leaves its parent first and then frees its children from the end. Each child's
    // parent link is cleared before Free, so the child's destructor does not call Remove on this
    // item while it is being destroyed.
    if (m_parent) m_parent->Remove(this);
    while (!m_items.empty())
    {
        TMenuItem* child = m_items.back();
        m_items.pop_back();
        child->m_parent = nullptr;
        child->Free();
    }
    // Unregisters from the action so it no longer reports to an item that is gone.
    if (m_action) m_action->UnRegisterClient(this);
}

const pal::PropertyTable& TMenuItem::StaticProperties()
{
    using P = pal::Publish<TMenuItem>;
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Boolean(u"AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false),
            P::String(u"Caption", &TMenuItem::Caption, &TMenuItem::SetCaption),
            P::Boolean(u"Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false),
            P::Boolean(u"Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false),
            P::Boolean(u"Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true),
            P::Integer(u"GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0),
            P::String(u"Hint", &TMenuItem::Hint, &TMenuItem::SetHint),
            P::Integer(u"ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1),
            P::Boolean(u"RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false),
            P::Integer(u"ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0),
            P::Boolean(u"Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true),
        });
    return table;
}

void TMenuItem::SetDefault(bool value)
{
    // Turning Default on clears it on every sibling, so at most one item per parent is default;
    // turning it off touches only this item.
    if (value && m_parent)
        for (TMenuItem* s : m_parent->m_items)
            if (s != this) s->m_default = false;
    m_default = value;
}
void TMenuItem::SetRadioItem(bool value)
{
    m_radioItem = value;
    // A checked item that becomes a radio item unchecks the radio items of its group at once.
    if (value && m_checked) TurnSiblingsOff();
}

void TMenuItem::SetChecked(bool value)
{
    // The early return means siblings are unchecked only when the item newly becomes checked.
    if (m_checked == value) return;
    m_checked = value;
    if (value && m_radioItem) TurnSiblingsOff();
}

void TMenuItem::TurnSiblingsOff()
{
    if (!m_parent) return;
    // Writes m_checked directly rather than calling SetChecked, so sibling updates never recurse;
    // only radio items with the same GroupIndex are touched.
    for (TMenuItem* s : m_parent->m_items)
        if (s != this && s->m_radioItem && s->m_groupIndex == m_groupIndex) s->m_checked = false;
}

TBitmap* TMenuItem::Bitmap()
{
    // Created on first access, so the returned pointer is never null.
    if (!m_bitmap) m_bitmap = std::make_unique<TBitmap>();
    return m_bitmap.get();
}
void TMenuItem::SetBitmap(TBitmap* value)
{
    // The item keeps its own bitmap and assigns from value, so the caller keeps ownership of
    // value.
    Bitmap()->Assign(value);
}

void TMenuItem::SetAction(TBasicAction* value)
{
    // ActionChange runs only when LinkAction returns true, copying the new action's state into the
    // item.
    if (pal::LinkAction(this, m_action, value)) ActionChange(value);
}

void TMenuItem::ActionChange(TObject* sender)
{
    // Only a TCustomAction carries these properties, so any other sender leaves the item as it is.
    // The fields are written directly, so no radio group is updated here.
    auto* a = dynamic_cast<TCustomAction*>(sender);
    if (!a) return;
    m_caption = a->Caption();
    m_checked = a->Checked();
    m_enabled = a->Enabled();
    m_hint = a->Hint();
    m_imageIndex = a->ImageIndex();
    m_shortCut = a->ShortCut();
    m_visible = a->Visible();
    m_autoCheck = a->AutoCheck();
}

void TMenuItem::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Forgets a linked action that is being freed, so that Click and the destructor do not reach
    // it.
    if (operation == opRemove && component == m_action) m_action = nullptr;
}

TMenuItem* TMenuItem::Items(int index) const
{
    // Indexes outside 0..Count-1 throw EMenuError before the vector is read.
    if (index < 0 || index >= Count()) throw EMenuError(u"Menu index out of range");
    return m_items[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    // A null item is ignored, and an item that already has a parent throws, so an item sits in one
    // menu at a time. index may equal Count, which appends.
    if (!item) return;
    if (item->m_parent) throw EMenuError(u"Menu inserted twice");
    if (index < 0 || index > Count()) throw EMenuError(u"Menu index out of range");
    m_items.insert(m_items.begin() + index, item);
    item->m_parent = this;
}

void TMenuItem::Delete(int index)
{
    // Items checks the index first, so a bad index throws before anything changes; the item is
    // then detached and freed.
    TMenuItem* item = Items(index);
    m_items.erase(m_items.begin() + index);
    item->m_parent = nullptr;
    item->Free();
}

void TMenuItem::Remove(TMenuItem* item)
{
    // Unlike Delete, Remove does not free the item, and an item that is not a child is ignored.
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return;
    m_items.erase(it);
    item->m_parent = nullptr;
}

void TMenuItem::Clear()
{
    // Deletes from the end, which frees each child without shifting the remaining ones.
    while (!m_items.empty())
        Delete(Count() - 1);
}

int TMenuItem::IndexOf(TMenuItem* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

TMenuItem* TMenuItem::Find(const UnicodeString& caption) const
{
    // Hotkey markers are removed on both sides and case is ignored, so "&file" finds "File"; the
    // first match wins.
    UnicodeString want = StripHotkey(caption);
    for (TMenuItem* i : m_items)
        if (StripHotkey(i->m_caption).CompareIC(want) == 0) return i;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const
{
    // Climbs to the root. TMenu's constructor sets m_menu on its root item, so the result is the
    // menu at the top of the tree.
    const TMenuItem* i = this;
    while (i->m_parent)
        i = i->m_parent;
    return i->m_menu;
}

void TMenuItem::Click()
{
    // A disabled item ignores clicks entirely.
    if (!m_enabled) return;
    // AutoCheck flips Checked here unless the linked action is a TCustomAction whose own AutoCheck
    // is on, which leaves the toggle to the action.
    if (m_autoCheck && !(m_action && dynamic_cast<TCustomAction*>(m_action) &&
                         static_cast<TCustomAction*>(m_action)->AutoCheck()))
        SetChecked(!m_checked);
    // OnClick runs when it is set and is not the same closure as the action's OnExecute; otherwise
    // the action executes. An item with neither does nothing.
    if (OnClick && (!m_action || !(OnClick == m_action->OnExecute)))
        OnClick(this);
    else if (m_action)
        m_action->Execute();
}

void TMenuItem::DoDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state)
{
    // An advanced draw handler wins over a simple one, which learns only whether the item is
    // selected; with neither, the default DrawMenuItem paints the item.
    if (OnAdvancedDrawItem)
        OnAdvancedDrawItem(this, canvas, rect, state);
    else if (OnDrawItem)
        OnDrawItem(this, canvas, rect, state.Contains(odSelected));
    else
        DrawMenuItem(this, canvas, rect, state);
}

void TMenuItem::DoMeasureItem(TCanvas* canvas, int& width, int& height)
{
    // The default size is computed first, so an OnMeasureItem handler adjusts it instead of
    // computing it from scratch.
    TSize s = MeasureMenuItem(this, canvas);
    width = s.cx;
    height = s.cy;
    if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

// ---- Menus ---------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), m_items(make<TMenuItem>(nullptr))
{
    // The root item is created without an owner and points back to the menu, a link that
    // GetParentMenu relies on.
    m_items->m_menu = this;
}

TMenu::~TMenu()
{
    // Freeing the root frees the whole item tree through the item destructor.
    m_items->Free();
}

void TMenu::SetImages(TCustomImageList* value)
{
    m_images = value;
    // FreeNotification makes Notification run when the image list is freed, and Notification then
    // clears m_images.
    if (value) value->FreeNotification(this);
}

void TMenu::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_images) m_images = nullptr;
}

TMenuItem* TMenu::FindItemByShortCut(TShortCut shortCut) const
{
    // Walks the tree depth-first, skipping an invisible item together with its whole subtree. Each
    // action is updated before the test, so Enabled and ShortCut reflect it. A disabled match does
    // not end the search: its children and later siblings are still checked.
    std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem*
    {
        for (int i = 0; i < parent->Count(); ++i)
        {
            TMenuItem* item = parent->Items(i);
            if (!item->Visible()) continue;
            if (item->Action()) item->Action()->Update();
            if (item->ShortCut() == shortCut && item->Enabled()) return item;
            if (TMenuItem* inner = find(item)) return inner;
        }
        return nullptr;
    };
    // Shortcut 0 means none and never matches.
    return shortCut ? find(m_items) : nullptr;
}

bool TMenu::IsShortCut(WORD key, TShiftState shift)
{
    // A key that needs the high byte gives shortcut 0, so it is never taken.
    TMenuItem* item = FindItemByShortCut(::ShortCut(key, shift));
    if (!item) return false;
    item->Click();
    return true;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}
TPopupMenu::~TPopupMenu() = default;

// The written rule: Popup returns once the menu is closed; the chosen item's Click runs after the
// menu window is gone, before Popup returns.
void TPopupMenu::Popup(int x, int y)
{
    m_popupPoint = TPoint(x, y);
    m_lastChosen = nullptr;
    // Only the top-level items' actions are updated here. OnPopup runs next, so it can change
    // items before they are measured.
    for (int i = 0; i < Items()->Count(); ++i)
        if (TBasicAction* a = Items()->Items(i)->Action()) a->Update();
    if (OnPopup) OnPopup(this);
    TMenuItem* chosen = pal::TrackMenu(Items(), Images(), x, y, m_alignment);
    m_lastChosen = chosen;
    // OnClose fires after the window is gone and before the chosen item's Click.
    if (OnClose) OnClose(this);
    if (chosen) chosen->Click();
}

// ---- Default drawing -----------------------------------------------------------------------------

namespace
{
// Width kept at the left of each entry for the check mark or image; the text starts after it.
constexpr int kGutter = 22;
constexpr int kSeparatorHeight = 9;

// Only visible children count, so an item whose children are all hidden neither shows an arrow nor
// opens a submenu.
bool HasChildren(TMenuItem* item)
{
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible()) return true;
    return false;
}
} // namespace

TSize MeasureMenuItem(TMenuItem* item, TCanvas* canvas)
{
    if (item->IsLine()) return TSize(kGutter, kSeparatorHeight);
    if (Screen) canvas->Font()->Assign(Screen->MenuFont());
    if (item->Default()) canvas->Font()->SetStyle(TFontStyles{fsBold});
    TSize text = canvas->TextExtent(StripHotkey(item->Caption()));
    // The width adds up the gutter, the text and 8, then the shortcut text and 16 when there is a
    // shortcut, then 12 for a submenu arrow, and finally 8 more. A caption 60 wide and 16 high
    // with no shortcut and no children gives 98 by 22. The height never falls below 19.
    int w = kGutter + text.cx + 8;
    UnicodeString sc = ShortCutToText(item->ShortCut());
    if (!sc.IsEmpty()) w += canvas->TextWidth(sc) + 16;
    if (HasChildren(item)) w += 12;
    return TSize(w + 8, std::max<int>(text.cy + 6, 19));
}

void DrawMenuItem(TMenuItem* item, TCanvas* canvas, TRect rect, TOwnerDrawState state)
{
    HDC dc = canvas->Handle();
    bool selected = state.Contains(odSelected);
    bool disabled = state.Contains(odDisabled) || state.Contains(odGrayed);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    canvas->FillRect(rect);
    if (item->IsLine())
    {
        // A separator is an etched line across the entry, two pixels high around the middle of the
        // separator height.
        RECT line{rect.left + 1, rect.top + kSeparatorHeight / 2 - 1, rect.right - 1,
                  rect.top + kSeparatorHeight / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (Screen) canvas->Font()->Assign(Screen->MenuFont());
    if (item->Default()) canvas->Font()->SetStyle(TFontStyles{fsBold});
    TColor textColor = disabled ? clGrayText : selected ? clHighlightText : clMenuText;
    // Check mark or image in the gutter.
    TMenu* menu = item->GetParentMenu();
    TCustomImageList* images = menu ? menu->Images() : nullptr;
    int midY = (rect.top + rect.bottom) / 2;
    // An image is drawn only when the index lies within the menu's image list. A checked item with
    // an image gets a sunken frame around the image instead of a mark.
    if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
    {
        int ix = rect.left + (kGutter - images->Width()) / 2, iy = midY - images->Height() / 2;
        if (item->Checked())
        {
            RECT box{ix - 1, iy - 1, ix + images->Width() + 1, iy + images->Height() + 1};
            DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
        }
        images->Draw(canvas, ix, iy, item->ImageIndex(), !disabled);
    }
    else if (item->Checked())
    {
        // Pen and brush take the text colour for the radio dot or check mark, and the brush is put
        // back to the background colour afterwards.
        canvas->Pen()->SetColor(textColor);
        canvas->Brush()->SetColor(textColor);
        int cx = rect.left + kGutter / 2, cy = midY;
        if (item->RadioItem())
        {
            canvas->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
        }
        else
        {
            pal::DrawCheckMark(canvas->Handle(), POINT{cx - 4, cy - 3}, pal::kMenuCheck,
                               static_cast<COLORREF>(ColorToRGB(textColor)));
        }
        canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    }
    // The text starts two pixels past the gutter and stops eight pixels before the right edge,
    // where the shortcut is right-aligned.
    TRect text(rect.left + kGutter + 2, rect.top, rect.right - 8, rect.bottom);
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, canvas->Font()->Handle());
    auto draw = [&](const UnicodeString& s, UINT align, TColor color, int dx)
    {
        RECT r = text;
        // dx shifts the rectangle down and right by the same amount, which the embossed copy below
        // uses.
        OffsetRect(&r, dx, dx);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
        DrawTextW(dc, s.c_str(), -1, &r, align | DT_SINGLELINE | DT_VCENTER);
    };
    UnicodeString sc = ShortCutToText(item->ShortCut());
    // A disabled entry that is not highlighted first gets a highlight-coloured copy one pixel down
    // and right, so the gray text drawn over it looks etched.
    if (disabled && !selected)
    {
        draw(item->Caption(), DT_LEFT, clBtnHighlight, 1);
        if (!sc.IsEmpty()) draw(sc, DT_RIGHT | DT_NOPREFIX, clBtnHighlight, 1);
    }
    // The caption goes through DrawTextW with prefix handling, so '&' underlines the next letter,
    // hidden when odNoAccel is set; the shortcut text uses DT_NOPREFIX.
    draw(item->Caption(), DT_LEFT | (state.Contains(odNoAccel) ? DT_HIDEPREFIX : 0), textColor, 0);
    if (!sc.IsEmpty()) draw(sc, DT_RIGHT | DT_NOPREFIX, textColor, 0);
    if (HasChildren(item))
    {
        canvas->Pen()->SetColor(textColor);
        int ax = rect.right - 8;
        for (int i = 0; i < 4; ++i)
        {
            canvas->MoveTo(ax + i - 3, midY - 3 + i);
            canvas->LineTo(ax + i - 3, midY + 4 - i);
        }
    }
}

// ---- The popup window and its loop ---------------------------------------------------------------

namespace pal
{
namespace
{
// One open popup level. items holds the visible children of root and rects holds their client
// rectangles, index for index. The modal loop polls done, and chosen is what Track returns.
struct MenuWindow : MenuLoop
{
    TMenuItem* root = nullptr;
    TCustomImageList* images = nullptr;
    std::vector<TMenuItem*> items;
    std::vector<TRect> rects;
    bool done = false;
    TMenuItem* chosen = nullptr;

    int EntryCount() const override { return static_cast<int>(items.size()); }
    UnicodeString EntryCaption(int i) const override { return items[static_cast<size_t>(i)]->Caption(); }
    bool EntrySelectable(int i) const override { return !items[static_cast<size_t>(i)]->IsLine(); }
    bool EntryEnabled(int i) const override { return items[static_cast<size_t>(i)]->Enabled(); }
    bool EntryOpensSubMenu(int i) const override { return HasChildren(items[static_cast<size_t>(i)]); }
    TRect EntryRect(int i) const override { return rects[static_cast<size_t>(i)]; }
    void ChooseEntry(int index, bool byKey) override;
    void Dismiss(bool all) override
    {
        // Only sets done; with all, each parent menu is ended as well, so Alt closes the whole
        // chain.
        done = true;
        if (all && ParentMenu()) ParentMenu()->Dismiss(true);
    }
};

MenuWindow* FindMenu(HWND hwnd)
{
    // The cast filters out open menus of other kinds, so their windows give null here.
    return dynamic_cast<MenuWindow*>(FindMenuLoop(hwnd));
}

int ItemAt(MenuWindow& m, int x, int y)
{
    // Takes client coordinates; the 2-pixel margins and anything outside the rows give -1.
    for (size_t i = 0; i < m.rects.size(); ++i)
        if (m.rects[i].Contains(TPoint(x, y))) return static_cast<int>(i);
    return -1;
}

void PaintMenu(MenuWindow& m)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m.Window(), &ps);
    TCanvas canvas(dc);
    RECT client;
    GetClientRect(m.Window(), &client);
    canvas.Brush()->SetColor(clMenu);
    canvas.FillRect(client);
    for (size_t i = 0; i < m.items.size(); ++i)
    {
        TMenuItem* item = m.items[i];
        TOwnerDrawState state;
        // Only the hot entry is drawn highlighted, and never a separator.
        if (static_cast<int>(i) == m.Hot() && !item->IsLine()) state << odSelected;
        if (!item->Enabled()) state << odDisabled << odGrayed;
        if (item->Checked()) state << odChecked;
        if (item->Default()) state << odDefault;
        // Each item is clipped to its own rectangle and the DC state is restored after it, so a
        // draw handler cannot paint over its neighbours.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, m.rects[i].left, m.rects[i].top, m.rects[i].right, m.rects[i].bottom);
        item->DoDrawItem(&canvas, m.rects[i], state);
        RestoreDC(dc, saved);
    }
    // The canvas is detached before EndPaint releases the DC.
    canvas.SetHandle(nullptr);
    EndPaint(m.Window(), &ps);
}

LRESULT CALLBACK MenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuWindow* m = FindMenu(hwnd);
    // Messages that arrive before Run registers the menu, or after the menu leaves the stack, get
    // default handling.
    if (!m) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Signed, because with the mouse captured a point left of or above the window has negative
    // coordinates.
    int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (msg)
    {
    case WM_PAINT:
        PaintMenu(*m);
        return 0;
    // PaintMenu fills the whole client area, so there is nothing left to erase.
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // Clicking the menu does not activate it, so the window that opened it keeps the focus.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    {
        int i = ItemAt(*m, x, y);
        // Leaving every item clears the hot entry, but only when one was hot; moving over a margin
        // with nothing hot changes nothing.
        if (i >= 0 || m->Hot() >= 0) m->SetHot(i);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    {
        RECT c;
        GetClientRect(hwnd, &c);
        // A click outside closes the menu without a choice.
        if (!PtInRect(&c, POINT{x, y})) m->done = true;
        return 0;
    }
    // A press inside the menu does nothing; the choice happens on release over an item.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    {
        int i = ItemAt(*m, x, y);
        if (i >= 0) m->ChooseEntry(i, false);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window gaining capture; losing it to any other window ends the menu
        // without a choice.
        if (reinterpret_cast<HWND>(lParam) != hwnd) m->done = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TMenuItem* Track(TMenuItem* root, TCustomImageList* images, int x, int y, TPopupAlignment alignment,
                 MenuLoop* parent);

void MenuWindow::ChooseEntry(int index, bool)
{
    // byKey is ignored. Out-of-range indexes, separators and disabled items are not chosen.
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    TMenuItem* item = items[static_cast<size_t>(index)];
    if (item->IsLine() || !item->Enabled()) return;
    if (HasChildren(item))
    {
        // A submenu opens to the right of its item; its choice ends this menu too.
        RECT wr;
        GetWindowRect(Window(), &wr);
        TRect r = rects[static_cast<size_t>(index)];
        // The submenu is placed in screen coordinates, two pixels inside this window's right edge
        // and level with the item's top. The call blocks in the submenu's own loop.
        TMenuItem* sub = Track(item, images, wr.right - 2, wr.top + r.top, paLeft, this);
        // Returns at once if this window is no longer an open menu.
        if (!FindMenu(Window())) return;
        // The submenu's loop held the capture, so this window takes it back to keep getting mouse
        // messages.
        if (GetCapture() != Window()) SetCapture(Window());
        // When nothing was chosen in the submenu, this menu stays open.
        if (!sub) return;
        chosen = sub;
        done = true;
        return;
    }
    chosen = item;
    done = true;
}

void RegisterMenuClass()
{
    EnsureWindowClass(u"TPopupMenuWindow", MenuWndProc, CS_SAVEBITS | CS_DROPSHADOW);
}

TMenuItem* Track(TMenuItem* root, TCustomImageList* images, int x, int y, TPopupAlignment alignment,
                 MenuLoop* parent)
{
    MenuWindow m;
    m.root = root;
    m.images = images;
    // Hidden items take no row and cannot be chosen; with none visible, no window is made and the
    // result is null.
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Visible()) m.items.push_back(root->Items(i));
    if (m.items.empty()) return nullptr;
    RegisterMenuClass();
    HDC screen = pal::MeasureDC();
    TCanvas measure(screen);
    int width = 0, top = 2;
    std::vector<int> heights;
    for (TMenuItem* item : m.items)
    {
        int w = 0, h = 0;
        item->DoMeasureItem(&measure, w, h);
        width = std::max(width, w);
        heights.push_back(h);
    }
    measure.SetHandle(nullptr);
    for (size_t i = 0; i < m.items.size(); ++i)
    {
        // Rows are stacked from y 2 with a 2-pixel margin, all as wide as the widest item. Widths
        // 98 and 80 with heights 22 and 9 give rectangles 2,2 to 100,24 and 2,24 to 100,33, and a
        // client area of 102 by 35.
        m.rects.emplace_back(2, top, 2 + width, top + heights[i]);
        top += heights[i];
    }
    RECT frame{0, 0, width + 4, top + 2};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // paRight ends the menu at x and paCenter centres it on x; any other alignment starts it at x.
    if (alignment == paRight) x -= w;
    if (alignment == paCenter) x -= w / 2;
    // A fallback area that the work area from SystemParametersInfoW replaces.
    RECT work{0, 0, 1920, 1040};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The menu is kept on the work area. It is pushed left from the right edge, and it opens
    // upward when it would pass the bottom, though never above the top. Last, it is kept from
    // going left of the left edge.
    if (x + w > work.right) x = work.right - w;
    if (y + h > work.bottom) y = std::max<int>(work.top, y - h);
    x = std::max<int>(x, work.left);
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"TPopupMenuWindow", u"",
                                WS_POPUP | WS_BORDER, x, y, w, h,
                                Application ? Application->Handle() : nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return nullptr;
    // Blocks until a choice, a dismissal or a lost capture sets done; the window is gone by the
    // time Run returns.
    m.Run(hwnd, parent, false, [&m] { return m.done; });
    return m.chosen;
}
} // namespace

bool MenuFilterMessage(MSG& msg)
{
    // Only the innermost menu sees keys; the result is false when no menu is open.
    MenuLoop* menu = InnermostMenu();
    return menu && menu->HandleKey(msg);
}

HWND OpenPopupMenuWindow()
{
    // Walks outward from the innermost menu and returns the first popup-menu window, skipping
    // menus of other kinds.
    for (MenuLoop* m = InnermostMenu(); m; m = m->ParentMenu())
        if (dynamic_cast<MenuWindow*>(m)) return m->Window();
    return nullptr;
}

TRect PopupMenuItemRect(HWND menuWindow, TMenuItem* item)
{
    MenuWindow* m = FindMenu(menuWindow);
    // Gives the client coordinates of the item's row, or an empty rectangle when the window is not
    // an open popup or the item is not shown in it.
    if (!m) return TRect();
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i] == item) return m->rects[i];
    return TRect();
}

TMenuItem* PopupMenuRoot(HWND menuWindow)
{
    MenuWindow* m = FindMenu(menuWindow);
    return m ? m->root : nullptr;
}

void ChoosePopupMenuItem(HWND menuWindow, TMenuItem* item)
{
    MenuWindow* m = FindMenu(menuWindow);
    if (!m) return;
    // A null item closes this menu without a choice.
    if (!item)
    {
        m->done = true;
        return;
    }
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i] == item)
        {
            // An item shown in this window is chosen as a mouse click would choose it, so an item
            // with children opens its submenu.
            m->ChooseEntry(static_cast<int>(i), false);
            return;
        }
    // An item of a submenu: chosen directly.
    m->chosen = item;
    m->done = true;
}

TMenuItem* TrackMenu(TMenuItem* root, TCustomImageList* images, int x, int y, TPopupAlignment alignment)
{
    // A top-level popup has no parent menu, so Dismiss(true) stops at it.
    return Track(root, images, x, y, alignment, nullptr);
}

} // namespace pal
