/*
 * Provides the drop-down or image button that editors embed, the standard and line edits built on
 * it, and helpers shared by edit window procedures. The button loads the system theme library at
 * run time, and every instance shares the loaded functions and theme handles through static
 * members kept alive by a reference count. In the edit's WndProc a frame describing its border and
 * popup is built for each message. zm_edit_message_before may consume the context menu or the
 * erase, and zm_edit_message_after repaints the border and asks for the button to be laid out
 * again. Key presses pass through the character range, then overwrite mode, then the embedded
 * capability. Exit runs the OnExit veto before the capability's exit.
 */
#include "zm/controls/zm_edits.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/rtl/char_boundary.h"
#include "platform/win32/module.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_editor_properties.h"
#include "zm/controls/zm_window_sizing.h"

namespace
{
// Control characters are those below 32 and DEL (127).
bool IsControlChar(WideChar c)
{
    return c < 32 || c == 127;
}
} // namespace

// ---- ZM_edit_button ------------------------------------------------------------------------------

int ZM_edit_button::m_ref_count = 0;
HMODULE ZM_edit_button::m_themeLibrary = nullptr;
ZM_edit_button::OpenThemeDataProc ZM_edit_button::m_openThemeData = nullptr;
ZM_edit_button::CloseThemeDataProc ZM_edit_button::m_closeThemeData = nullptr;
ZM_edit_button::DrawThemeBackgroundProc ZM_edit_button::m_drawThemeBackground = nullptr;
HTHEME ZM_edit_button::hThemeCombo = nullptr;
HTHEME ZM_edit_button::hThemeButton = nullptr;

ZM_edit_button::ZM_edit_button(TWinControl* owner) : TSpeedButton(owner)
{
    // Only the first instance loads the library and opens the theme handles. If the library or any
    // of the three entry points is missing, the handles stay null, so get_visual_styles_enabled is
    // false and Paint draws the classic frame.
    if (m_ref_count++ == 0)
    {
        m_themeLibrary = LoadLibraryW(u"UXTHEME.DLL");
        if (m_themeLibrary)
        {
            m_openThemeData =
                reinterpret_cast<OpenThemeDataProc>(GetProcAddress(m_themeLibrary, "OpenThemeData"));
            m_closeThemeData =
                reinterpret_cast<CloseThemeDataProc>(GetProcAddress(m_themeLibrary, "CloseThemeData"));
            m_drawThemeBackground = reinterpret_cast<DrawThemeBackgroundProc>(
                GetProcAddress(m_themeLibrary, "DrawThemeBackground"));
        }
        if (m_openThemeData && m_closeThemeData && m_drawThemeBackground)
        {
            TForm* main = Application ? Application->MainForm() : nullptr;
            // Theme data is opened for the main form's window when it has a handle, otherwise for
            // a null window.
            HWND window = main && main->HandleAllocated() ? main->Handle() : nullptr;
            hThemeCombo = m_openThemeData(window, u"combobox");
            hThemeButton = m_openThemeData(window, u"button");
        }
    }
    SetCursor(crArrow);
    // Width follows the system's vertical scroll bar width, like a combo box's drop button.
    SetWidth(GetSystemMetrics(SM_CXVSCROLL));
    SetParent(owner);
    set_type(EBT_COMBO);
}

ZM_edit_button::~ZM_edit_button()
{
    // Earlier returns leave the shared handles to the remaining buttons; only the last instance
    // releases them.
    if (--m_ref_count > 0) return;
    if (m_closeThemeData)
    {
        if (hThemeCombo) m_closeThemeData(hThemeCombo);
        if (hThemeButton) m_closeThemeData(hThemeButton);
    }
    // Everything is reset, so a later first constructor loads the library and opens the handles
    // afresh.
    hThemeCombo = hThemeButton = nullptr;
    if (m_themeLibrary) FreeLibrary(m_themeLibrary);
    m_themeLibrary = nullptr;
    m_openThemeData = nullptr;
    m_closeThemeData = nullptr;
    m_drawThemeBackground = nullptr;
}

const pal::PropertyTable& ZM_edit_button::StaticProperties()
{
    using P = pal::Publish<ZM_edit_button>;
    // Built once on first call and chained to the speed button's table. IsVisualStylesEnabled has
    // no setter and is not streamed.
    static const pal::PropertyTable table(
        &TSpeedButton::StaticProperties(),
        {
            P::Enumeration(u"Type", &ZM_edit_button::Type, &ZM_edit_button::set_type,
                           {u"EBT_COMBO", u"EBT_IMAGE"})
                .Default(EBT_COMBO),
            P::Integer(u"ImageIndex", &ZM_edit_button::ImageIndex, &ZM_edit_button::set_image_index)
                .Default(0),
            P::Boolean(u"IsVisualStylesEnabled", &ZM_edit_button::IsVisualStylesEnabled, nullptr)
                .Stored(false),
        });
    return table;
}

bool ZM_edit_button::get_visual_styles_enabled() const
{
    // Both handles are needed; if either is missing the button is drawn in the classic way.
    return hThemeCombo && hThemeButton;
}

void ZM_edit_button::set_type(EDIT_BUTTON_type type)
{
    m_type = type;
    // The hint is set only for the combo type; switching to EBT_IMAGE keeps whatever hint was
    // there.
    if (type == EBT_COMBO) SetHint(UnicodeString(GetLocalizationText(TextId::combo_show_menu)) + u" (F4)");
    Invalidate();
}

void ZM_edit_button::set_images(TImageList* images)
{
    if (images == m_images) return;
    // Free notification makes Notification clear m_images when the list is destroyed, so Paint
    // never draws from a freed list.
    if (m_images) m_images->RemoveFreeNotification(this);
    m_images = images;
    if (m_images) m_images->FreeNotification(this);
    Invalidate();
}

void ZM_edit_button::set_image_index(int index)
{
    m_imageIndex = index;
    Repaint();
}

void ZM_edit_button::Notification(TComponent* component, TOperation operation)
{
    TSpeedButton::Notification(component, operation);
    if (operation == opRemove && component == m_images)
    {
        m_images = nullptr;
        Invalidate();
    }
}

void ZM_edit_button::WndProc(TMessage& message)
{
    TSpeedButton::WndProc(message);
    // The themed look has a hot state: repainted as the mouse comes and goes.
    if ((message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) && get_visual_styles_enabled() &&
        !Flat())
        Invalidate();
}

void ZM_edit_button::Paint()
{
    bool pressed = m_state == bsDown || m_state == bsExclusive;
    HDC dc = Canvas()->Handle();
    if (Flat())
        TSpeedButton::Paint();
    else if (get_visual_styles_enabled())
    {
        RECT r = {0, 0, Width(), Height()};
        // A disabled state wins over pressed, and pressed wins over the mouse being inside.
        int state = !Enabled() ? 4 : pressed ? 3 : m_mouseInControl ? 2 : 1;
        if (m_type == EBT_COMBO)
            m_drawThemeBackground(hThemeCombo, dc, CP_DROPDOWNBUTTON, state, &r, nullptr);
        else
        {
            // The push button is drawn one pixel past the left, top and bottom edges.
            r = {-1, -1, Width(), Height() + 1};
            m_drawThemeBackground(hThemeButton, dc, BP_PUSHBUTTON, state, &r, nullptr);
        }
    }
    else
    {
        RECT r = {0, 0, Width(), Height()};
        UINT state = m_type == EBT_COMBO ? DFCS_SCROLLCOMBOBOX : DFCS_BUTTONPUSH;
        if (pressed) state |= DFCS_PUSHED | DFCS_FLAT;
        if (!Enabled()) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &r, m_type == EBT_COMBO ? DFC_SCROLL : DFC_BUTTON, state);
    }
    if (m_type == EBT_IMAGE && m_images)
    {
        // The image is centred: a 18x20 button with a 16x16 image gives x=1, y=2, and pressed
        // shifts it to 2,3.
        int x = (Width() - m_images->Width()) / 2, y = (Height() - m_images->Height()) / 2;
        if (pressed)
        {
            ++x;
            ++y;
        }
        m_images->Draw(Canvas(), x, y, m_imageIndex, Enabled());
    }
}

// ---- ZM_standard_edit ----------------------------------------------------------------------------

ZM_standard_edit::ZM_standard_edit(TComponent* owner) : TCustomEdit(owner)
{
    // The button starts hidden; ShowButton toggles it and SetEditRect places it.
    m_button = new ZM_edit_button(this);
    m_button->SetWidth(18);
    m_button->SetVisible(false);
}

ZM_standard_edit::~ZM_standard_edit() = default;

const pal::PropertyTable& ZM_standard_edit::StaticProperties()
{
    using P = pal::Publish<ZM_standard_edit>;
    using E = ZM_standard_edit;
    static const pal::PropertyTable table(
        &TCustomEdit::StaticProperties(),
        zm_properties_with_colors<E>(
            {
                P::Boolean(u"Aborted", &E::Aborted, nullptr).Stored(false),
                P::Boolean(u"DefaultPopup", &E::DefaultPopup, &E::SetDefaultPopup).Default(false),
            },
            true,
            {
                P::Boolean(u"InsertMode", &E::InsertMode, &E::set_insert_mode).Default(true),
                P::Boolean(u"ShowButton", &E::get_show_button, &E::set_show_button).Default(false),
            }));
    return table;
}

const pal::PropertyTable& ZM_line_edit::StaticProperties()
{
    using P = pal::Publish<ZM_line_edit>;
    static const pal::PropertyTable table(
        &ZM_standard_edit::StaticProperties(),
        {
            P::String(u"CharRange", &ZM_line_edit::CharRange, &ZM_line_edit::SetCharRange),
        });
    return table;
}

void ZM_standard_edit::Register()
{
    zm_register_class<ZM_standard_edit>();
    zm_register_class<ZM_line_edit>();
}

void ZM_standard_edit::set_color(int index, TColor color)
{
    // Six colour slots, used by Update and draw_border as: 0 text, 1 background, 2 focused text, 3
    // focused background, 4 border, 5 focused border. Other indexes are ignored.
    if (index < 0 || index > 5) return;
    m_colors[index] = color;
    Update();
}

void ZM_standard_edit::set_show_button(bool show)
{
    m_button->SetVisible(show);
}

void ZM_standard_edit::SetFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (form && CanFocus()) form->FocusControl(this);
}

void ZM_standard_edit::Update()
{
    bool focused = HandleAllocated() && Focused();
    // With the parent colour only slot 0 applies, and the background is left as it is.
    TColor fore = m_parentColor ? m_colors[0] : m_colors[focused ? 2 : 0];
    if (Font()->Color() != fore) Font()->SetColor(fore);
    if (!m_parentColor)
    {
        TColor back = m_colors[focused ? 3 : 1];
        if (Color() != back) SetColor(back);
    }
    TCustomEdit::Update();
    if (HandleAllocated()) Invalidate();
}

void ZM_standard_edit::SetEditRect()
{
    if (!HandleAllocated()) return;
    TRect client = ClientRect();
    int b = m_button->Width(), h = m_button->Height();
    // A right margin of the button's width keeps text from running under a visible button.
    if (m_button->Visible()) SendMessageW(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, b));
    if (ComponentState().Contains(csDesigning))
    {
        // In the designer the button is moved to negative coordinates, outside the client area.
        m_button->SetBounds(-b, -h, b, h);
        return;
    }
    if (!m_button->Visible()) return;
    bool styles = m_button->get_visual_styles_enabled();
    // The button sits at the client's right edge, one pixel further left when themed.
    int x = client.right - b - (styles ? 1 : 0);
    if (Ctl3D())
        m_button->SetBounds(x, 0, b, m_borderStyle == bsNone ? Height() : Height() - 4);
    else
    {
        // Without 3D the button is inset one pixel at top and bottom when unthemed: a height of 21
        // gives a button 19 high at top 1.
        int t = styles ? 0 : 1;
        m_button->SetBounds(x + 1, t, b, Height() - 2 * t);
    }
}

void zm_draw_border(HDC device, RECT& rect, TColor color)
{
    // Four one-pixel strips form the border. The rect is then shrunk by one on each side, so the
    // caller is left with the inside.
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color)));
    const RECT sides[] = {
        {rect.left, rect.top, rect.right, rect.top + 1},
        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + 1, rect.bottom},
        {rect.right - 1, rect.top, rect.right, rect.bottom},
    };
    for (const RECT& side : sides)
        FillRect(device, &side, brush);
    DeleteObject(brush);
    InflateRect(&rect, -1, -1);
}

void ZM_standard_edit::draw_border(HDC device, RECT& rect)
{
    zm_draw_border(device, rect, m_colors[Focused() ? 5 : 4]);
}

namespace
{
// Fills the bands between inside (the client rectangle within the border) and the edit's
// formatting rectangle, and with textBottom given also the formatting rectangle below it.
void FillEditMargins(HWND edit, HDC device, const RECT& inside, TColor color, int textBottom)
{
    RECT format{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color)));
    // Bands of zero or negative size are skipped. With textBottom -1 the last band starts at
    // format.bottom and is empty; otherwise it starts no higher than format.top.
    const RECT bands[] = {
        {inside.left, format.bottom, inside.right, inside.bottom}, // below
        {inside.left, inside.top, inside.right, format.top},       // above
        {format.right, format.top, inside.right, format.bottom},   // right
        {inside.left, format.top, format.left, format.bottom},     // left
        {format.left, textBottom < 0 ? format.bottom : std::max<int>(textBottom, format.top), format.right,
         format.bottom}, // below the last line
    };
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top) FillRect(device, &band, brush);
    DeleteObject(brush);
}
} // namespace

bool zm_edit_message_before(const ZM_edit_frame& f, TMessage& message)
{
    TWinControl* edit = f.edit;
    // The context menu goes to DefaultHandler, bypassing the class library's popup, and returning
    // true ends WndProc.
    if (message.Msg == WM_CONTEXTMENU && f.defaultPopup)
    {
        // Straight to the system's edit window procedure: its own menu.
        edit->DefaultHandler(message);
        return true;
    }
    if (message.Msg != WM_ERASEBKGND) return false;
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    RECT r = edit->ClientRect();
    // The border is painted on every erase, before the default erase or the margin fill.
    if (f.border) zm_draw_border(dc, r, f.borderColor);
    // Outside form sizing, false lets the normal erase go on.
    if (!is_window_sizing || !edit->HandleAllocated()) return false;
    // While a form is sized only the margins around the text are cleared (less flicker); a memo
    // also clears below its last line ("My" less 3 pixels a line).
    int textBottom = -1;
    if (auto* memo = dynamic_cast<TCustomMemo*>(edit))
    {
        RECT format{};
        SendMessageW(edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        SIZE my{};
        GetTextExtentPoint32W(dc, u"My", 2, &my);
        // For example, format.top 2, four lines and "My" 16 high give 2 + 4*13 = 54.
        textBottom = format.top + memo->Lines()->Count() * (my.cy - 3);
    }
    FillEditMargins(edit->Handle(), dc, r, edit->Color(), textBottom);
    // A result of 1 tells the system the background is erased, so no default erase follows.
    message.Result = 1;
    return true;
}

bool zm_edit_message_after(const ZM_edit_frame& f, const TMessage& message)
{
    // The border is drawn again after painting, because the edit's own paint covers it.
    if (message.Msg == WM_PAINT && f.border && f.edit->HandleAllocated())
    {
        HDC dc = GetDC(f.edit->Handle());
        RECT r = f.edit->ClientRect();
        zm_draw_border(dc, r, f.borderColor);
        ReleaseDC(f.edit->Handle(), dc);
    }
    // Size and focus changes tell the caller to lay out the button again.
    return message.Msg == WM_SIZE || message.Msg == WM_SETFOCUS;
}

void ZM_standard_edit::WndProc(TMessage& message)
{
    // The border is drawn only without 3D and with a single border style, in the colour for the
    // current focus.
    const ZM_edit_frame frame{this, m_defaultPopup, !Ctl3D() && m_borderStyle == bsSingle,
                              m_colors[Focused() ? 5 : 4]};
    if (message.Msg == CM_TEXTCHANGED) Change();
    if (zm_edit_message_before(frame, message)) return;
    TCustomEdit::WndProc(message);
    if (zm_edit_message_after(frame, message)) SetEditRect();
}

void ZM_standard_edit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    // Layout is repeated once the handle exists, because SetEditRect does nothing without one.
    SetEditRect();
}

void ZM_standard_edit::check_char_range(WideChar& key)
{
    if (m_charRange.IsEmpty()) return;
    // Control characters always pass, so keys such as backspace keep working.
    if (key < 128 && IsControlChar(key)) return;
    // A key missing from CharRange becomes 0, which the later steps treat as no character: with
    // "0123456789", 'a' is dropped.
    if (m_charRange.Pos(UnicodeString(std::u16string(1, key))) == 0) key = 0;
}

void ZM_standard_edit::DoEnter()
{
    Update();
    m_aborted = false;
    if (AutoSelect()) SelectAll();
    TWinControl::DoEnter();
    // Set by a successful AllowExit, so the first entry after an accepted exit calls save_contents
    // once.
    if (m_saveOnEnter)
    {
        save_contents();
        m_saveOnEnter = false;
    }
}

bool ZM_standard_edit::AllowExit()
{
    Update();
    bool allow = true;
    // A handler may set allow to false: the edit is shown if hidden and refocused, and the
    // capability's exit is skipped.
    if (OnExit) OnExit(this, allow);
    if (!allow)
    {
        if (!Visible()) Show();
        SetFocus();
        return false;
    }
    m_capability.do_exit();
    m_saveOnEnter = true;
    return true;
}

void ZM_standard_edit::DoExit()
{
    AllowExit();
}

void ZM_line_edit::DoExit()
{
    // Modified is worked out by comparing the text with m_savedText before the exit steps run.
    SetModified(Text() != m_savedText);
    ZM_standard_edit::DoExit();
}

void ZM_standard_edit::KeyDown(WORD& key, TShiftState shift)
{
    // The insert/overwrite toggle is consumed here and goes no further.
    if (check_replace_insert_mode(m_insertMode, key, shift)) return;
    TCustomEdit::KeyDown(key, shift);
    // Escape is acted on after default handling: contents returned, all selected and the aborted
    // flag set.
    if (key == VK_ESCAPE)
    {
        return_contents();
        SelectAll();
        m_aborted = true;
    }
    bool taken = m_capability.key_down(key, shift);
    // Enter moves to the next control only outside a grid, and only when the capability did not
    // take it.
    if (key == VK_RETURN && !taken && !m_capability.get_grid()) select_next();
    // F4 clicks a visible button that has a handler, matching the hint's "(F4)".
    if (key == VK_F4 && m_button->Visible() && m_button->OnClick) m_button->OnClick(m_button);
}

bool zm_overwrite_char(UnicodeString& text, int& selStart, int selLength, WideChar key)
{
    const std::u16string& s = text.u16();
    const int n = static_cast<int>(s.size());
    // Overwrite needs an existing non-control character under the caret; at the end of the text or
    // on a line break the key is inserted normally.
    if (selStart < 0 || selStart >= n || IsControlChar(s[static_cast<size_t>(selStart)])) return false;
    // The second half of a character beyond U+FFFF joins the first half just typed.
    if (pal::IsLowSurrogate(key) && selStart > 0 &&
        pal::IsHighSurrogate(s[static_cast<size_t>(selStart) - 1]))
        return false;
    // The replaced range is at least one whole character, so a surrogate pair goes as one, or the
    // selection if longer. For "abcd", selStart 1 and 'X': end 2 gives "aXcd" with selStart 2;
    // with selLength 2, end 3 gives "aXd".
    const int end = std::max(pal::NextCharBoundary(s, selStart), std::min(n, selStart + selLength));
    text =
        UnicodeString(s.substr(0, static_cast<size_t>(selStart)) + key + s.substr(static_cast<size_t>(end)));
    ++selStart;
    return true;
}

void ZM_standard_edit::KeyPress(WideChar& key)
{
    check_char_range(key);
    // Overwrite only applies with insert mode off and for a key that survived the range check.
    if (!m_insertMode && key && !IsControlChar(key))
    {
        m_overwriteText = Text();
        int p = SelStart();
        if (zm_overwrite_char(m_overwriteText, p, SelLength(), key))
        {
            // The text is set directly and the key zeroed so the default handler inserts nothing;
            // the caret lands after the new character.
            SetText(m_overwriteText);
            SetSelStart(p);
            key = 0;
        }
    }
    TCustomEdit::KeyPress(key);
    // The capability sees the key after all processing, 0 when it was consumed.
    m_capability.key_press(key);
}
