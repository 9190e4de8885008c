#pragma once
// The library's single-line edits: ZM_standard_edit (colours by focus, a one-pixel border without
// 3-D, overwrite typing, Esc, Enter to move on, Ctrl+A, an embedded button opened with F4, an exit
// event that may keep the focus) and ZM_line_edit (saves the text on entry for Esc), with the
// embedded ZM_edit_button.

#include "platform/controls/buttons.h"
#include "platform/controls/stdctrls.h"
#include "platform/ui/uxtheme.h"
#include "zm/controls/zm_caption_panel.h"
#include "zm/controls/zm_grid_capability.h"
#include "zm/controls/zm_insert_mode.h"

enum EDIT_BUTTON_type
{
    EBT_COMBO = 0,
    EBT_IMAGE = 1
};

// Drawn as a combo box's drop-down button (EBT_COMBO) or as a push button with an image
// (EBT_IMAGE), with the visual styles when the system has them.
class ZM_edit_button : public TSpeedButton
{
public:
    explicit ZM_edit_button(TWinControl* owner);
    ~ZM_edit_button() override;
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    EDIT_BUTTON_type Type() const { return m_type; }
    void set_type(EDIT_BUTTON_type type);
    TImageList* Images() const { return m_images; }
    void set_images(TImageList* images);
    int ImageIndex() const { return m_imageIndex; }
    void set_image_index(int index);
    // True when both theme handles are open.
    bool get_visual_styles_enabled() const;
    bool IsVisualStylesEnabled() const { return get_visual_styles_enabled(); }
    // Buttons alive now (the visual-styles library is loaded while there is one).
    static int ref_count() { return m_ref_count; }
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    EDIT_BUTTON_type m_type = EBT_COMBO;
    TImageList* m_images = nullptr;
    int m_imageIndex = 0;

    // Class-wide: the visual-styles library and its entry points, loaded with the first button
    // and released with the last.
    using OpenThemeDataProc = HTHEME (*)(HWND, LPCWSTR);
    using CloseThemeDataProc = HRESULT (*)(HTHEME);
    using DrawThemeBackgroundProc = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    static int m_ref_count;
    static HMODULE m_themeLibrary;
    static OpenThemeDataProc m_openThemeData;
    static CloseThemeDataProc m_closeThemeData;
    static DrawThemeBackgroundProc m_drawThemeBackground;
    static HTHEME hThemeCombo;
    static HTHEME hThemeButton;
};

// The multi-line edit's side that the capability reaches.
class ZM_multi_edit_base
{
public:
    virtual ~ZM_multi_edit_base() = default;
    virtual void remove_scroll_bars() = 0;
};

class ZM_standard_edit : public TCustomEdit, public ZM_insert_mode_control
{
public:
    explicit ZM_standard_edit(TComponent* owner);
    ~ZM_standard_edit() override;
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    // Makes ZM_standard_edit and ZM_line_edit known to the component streaming (the palette
    // page "ZM" of the form designer).
    static void Register();

    // Called with allow true; false keeps the focus in the edit. The class library's OnExit is
    // never raised.
    TExpandEvent OnExit;

    TColor get_color(int index) const { return m_colors[index]; }
    void set_color(int index, TColor color);
    void set_insert_mode(bool insert) override { m_insertMode = insert; }
    bool InsertMode() const override { return m_insertMode; }
    bool get_show_button() const { return m_button->Visible(); }
    void set_show_button(bool show);
    ZM_edit_button* Button() const { return m_button; }
    UnicodeString CharRange() const { return m_charRange; }
    void SetCharRange(const UnicodeString& value) { m_charRange = value; }
    bool Aborted() const { return m_aborted; }
    // Set: the right button shows the system's own edit menu, not the class library's.
    bool DefaultPopup() const { return m_defaultPopup; }
    void SetDefaultPopup(bool value) { m_defaultPopup = value; }
    ZM_grid_capability& capability() { return m_capability; }
    void select_next() { zm_select_next(this); }
    void SetFocus() override;
    void Update() override;
    void SetEditRect();
    void draw_border(HDC device, RECT& rect);
    void WndProc(TMessage& message) override;

    virtual void check_char_range(WideChar& key);
    virtual void save_contents() {}
    virtual void return_contents() {}

protected:
    void CreateWnd() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    // The exit once OnExit allowed it (the capability, saveOnEnter).
    bool AllowExit();

    TColor m_colors[6] = {clWindowText, clWindow, clWindowText, clWindow, cl3DDkShadow, cl3DDkShadow};
    UnicodeString m_overwriteText;
    ZM_edit_button* m_button = nullptr;
    UnicodeString m_charRange;
    bool m_insertMode = true;
    bool m_saveOnEnter = true;
    bool m_aborted = false;
    bool m_defaultPopup = false;
    ZM_grid_capability m_capability{this};
};

class ZM_line_edit : public ZM_standard_edit
{
public:
    explicit ZM_line_edit(TComponent* owner) : ZM_standard_edit(owner) {}
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    void save_contents() override { m_savedText = Text(); }
    void return_contents() override { SetText(m_savedText); }

protected:
    void DoExit() override;

private:
    UnicodeString m_savedText;
};

// Overwrite typing shared by the edits and the combo box: replaces the character at the caret (a
// surrogate pair whole, and the rest of a longer selection) with the key. False at the end of the
// text, before a control character, and for the second half of a pair whose first half was just
// typed (the key then goes in as usual).
bool zm_overwrite_char(UnicodeString& text, int& selStart, int selLength, WideChar key);

// The window-procedure steps the single- and multi-line edits share. Before the class library's
// handling: the system's edit menu with DefaultPopup, and the erase (the border; while a form is
// sized only the margins around the text, and below a memo's last line); true when the message
// is done. After it: the border on WM_PAINT; true when the edit rectangle is to be set again.
struct ZM_edit_frame
{
    TWinControl* edit;
    bool defaultPopup;
    bool border;
    TColor borderColor;
};
bool zm_edit_message_before(const ZM_edit_frame& frame, TMessage& message);
bool zm_edit_message_after(const ZM_edit_frame& frame, const TMessage& message);

// The one-pixel border along the inside of rect (opaque fills); rect shrinks by one pixel a side.
void zm_draw_border(HDC device, RECT& rect, TColor color);
