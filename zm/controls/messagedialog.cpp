/*
 * Builds and runs a modal message box on a fresh form. Execute sets the icon, caption, colour and
 * font. PrepareButtons creates and places the buttons and returns the width they need, and
 * PrepareMessage turns each text line into a label and sets the form width from both. FormShow
 * finishes the vertical layout once the labels can autosize. A click stores that button's result
 * and closes with mrOk; any other close yields the cancel button's result. The form owns its
 * buttons and labels through m_buttons and m_lines, and it answers accessibility queries with an
 * object made on first request that reads the message text.
 */
#include "zm/controls/messagedialog.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_accessible.h"
#include "zm/controls/zm_panel.h"

namespace
{

// The small shield and its gap, as the button draws them.
constexpr int kShieldRoom = 16 + 3;

// The caption shown and the result Execute returns when it is clicked.
struct StandardButton
{
    const char16_t* caption;
    int result;
};

// The standard buttons of a kind (flags & 0x0F). A kind without any gets an OK button, so that
// the box always has a default and a cancel button.
std::vector<StandardButton> StandardButtons(int kind)
{
    // Other kinds, such as retry or abort, get no standard buttons here.
    switch (kind)
    {
    case MB_OKCANCEL:
        return {{u"OK", IDOK}, {u"Anuluj", IDCANCEL}};
    case MB_YESNOCANCEL:
        return {{u"Tak", IDYES}, {u"Nie", IDNO}, {u"Anuluj", IDCANCEL}};
    case MB_YESNO:
        return {{u"Tak", IDYES}, {u"Nie", IDNO}};
    case MB_OK:
        return {{u"OK", IDOK}};
    default:
        return {};
    }
}

// Pieces between '|'; a null or empty text has none, empty pieces count.
std::vector<UnicodeString> SplitStringList(const char16_t* text)
{
    std::vector<UnicodeString> list;
    if (!text || !*text) return list;
    std::u16string_view rest(text);
    for (;;)
    {
        // The last piece runs to the end, so "Save|Close|" gives Save, Close and one empty piece.
        const size_t bar = rest.find(u'|');
        list.emplace_back(std::u16string(rest.substr(0, bar)));
        if (bar == std::u16string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return list;
}

ZM_Panel* NewPanel(Tdlg_message* form, TWinControl* parent, TAlign align, int size, const char16_t* name)
{
    // The form owns the panel and frees it.
    ZM_Panel* panel = make<ZM_Panel>(form);
    panel->SetName(name);
    panel->SetCaption(u"");
    panel->SetParent(parent);
    panel->SetBevelOuter(bvNone);
    panel->SetShowCaption(false);
    panel->SetAlign(align);
    // Left-aligned panels take size as their width; others take it as their height, and a size of
    // 0 leaves the height to the alignment.
    if (align == alLeft)
        panel->SetWidth(size);
    else if (size > 0)
        panel->SetHeight(size);
    return panel;
}

// Only the class library's plain panels take the form's colour.
void UpdateControlsParentColor(TWinControl* parent, TColor colour)
{
    for (int i = 0; i < parent->ControlCount(); ++i)
    {
        TControl* child = parent->Controls(i);
        // Exact type match, so panels of derived types keep their colour and their children are
        // not visited.
        if (typeid(*child) != typeid(TPanel)) continue;
        child->SetColor(colour);
        UpdateControlsParentColor(static_cast<TPanel*>(child), colour);
    }
}

// The box for screen readers: one window without children, named by its message.
class MessageBoxAccessible : public ZM::Accessible
{
public:
    explicit MessageBoxAccessible(Tdlg_message* form) : m_form(form) {}

protected:
    // The box is going: readers that still hold the object get an empty name from now on.
    void detach() override
    {
        // Clearing the handle too means copies made from now on carry no window.
        m_form = nullptr;
        set_handle(nullptr);
    }
    ZM::Accessible* create_new_instance() override
    {
        // The copy shares the form and, while attached, its handle, and it announces selection and
        // focus again.
        auto* copy = new MessageBoxAccessible(m_form);
        if (m_form)
        {
            copy->set_handle(m_form->Handle());
            m_form->NotifyAccessibility();
        }
        return copy;
    }
    int get_child_count() override { return 0; }
    BSTR get_name(int) override
    {
        if (!m_form) return SysAllocString(u"");
        const UnicodeString& text = m_form->MessageText();
        // The whole message is the name, passed with its length.
        return SysAllocStringLen(text.c_str(), static_cast<UINT>(text.Length()));
    }
    int get_role(int) override { return ROLE_SYSTEM_WINDOW; }
    // Always focused, so a reader speaks the name when the box is announced.
    int get_state(int) override { return STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE; }
    int get_selection() override { return 0; }

private:
    Tdlg_message* m_form;
};

} // namespace

// Builds every control in code; the message and button panels are sized later by Execute and
// FormShow.
Tdlg_message::Tdlg_message(TComponent* owner) : TSizeForm(owner)
{
    SetName(u"dlg_message");
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    Font()->SetName(u"MS Sans Serif");
    Font()->SetSize(8);
    SetClientWidth(200);
    SetClientHeight(103);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnActivate = [this](TObject* sender) { FormActivate(sender); };

    pnl_btns = NewPanel(this, this, alBottom, 20, u"pnl_btns");
    pnl_btns->SetTag(2);
    check_dont_show = make<TCheckBox>(this);
    check_dont_show->SetName(u"check_dont_show");
    check_dont_show->SetParent(pnl_btns);
    check_dont_show->SetBounds(9, 0, 179, 20);
    // Only MessageBoxZM shows it, and only when the caller asks for the choice back.
    check_dont_show->SetVisible(false);
    check_dont_show->SetCaption(GetLocalizationText(TextId::check_dont_show_again));
    pnl_main = NewPanel(this, this, alTop, 56, u"pnl_main");
    pnl_icon = NewPanel(this, pnl_main, alLeft, 44, u"pnl_icon");
    pnl_icon->SetBorderWidth(12);
    image = make<TImage>(this);
    image->SetName(u"image");
    image->SetParent(pnl_icon);
    image->SetBounds(12, 12, 32, 32);
    image->SetAutoSize(true);
    pnl_message = NewPanel(this, pnl_main, alClient, 0, u"pnl_message");
    pnl_message->SetBorderWidth(12);
    // A 1-pixel spacer above the labels; FormShow grows it to centre a short text against the
    // icon.
    pnl_space = NewPanel(this, pnl_message, alTop, 1, u"pnl_space");
    pnl_line = NewPanel(this, this, alBottom, 2, u"pnl_line");
    pnl_line->SetBevelOuter(bvLowered);
}

Tdlg_message::~Tdlg_message()
{
    // Before the form takes its children down.
    m_buttons.clear();
    m_lines.clear();
    // detach_all stops copies still held by readers from reading a freed form, then Release drops
    // the reference taken in WndProc.
    if (m_accessible)
    {
        m_accessible->detach_all();
        m_accessible->Release();
    }
}

void Tdlg_message::WndProc(TMessage& message)
{
    if (message.Msg != WM_GETOBJECT)
    {
        TSizeForm::WndProc(message);
        return;
    }
    // Only client-area queries are answered; all others get 0 and never reach the base class.
    message.Result = 0;
    if (static_cast<LONG>(message.LParam) != OBJID_CLIENT) return;
    // Made once per form, on the first query.
    if (!m_accessible)
    {
        m_accessible = new MessageBoxAccessible(this);
        m_accessible->set_handle(Handle());
        NotifyAccessibility();
    }
    message.Result =
        LresultFromObject(IID_IAccessible, message.WParam, static_cast<IAccessible*>(m_accessible));
}

void Tdlg_message::NotifyAccessibility()
{
    NotifyWinEvent(EVENT_OBJECT_SELECTION, Handle(), OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void Tdlg_message::FormActivate(TObject*)
{
    NotifyAccessibility();
}

int Tdlg_message::GetIconId(int flags)
{
    // Only the icon bits count; no icon or an unlisted one gives 0.
    switch (flags & 0xF0)
    {
    case MB_ICONHAND:
        return 32513;
    case MB_ICONQUESTION:
        return 32514;
    case MB_ICONEXCLAMATION:
        return 32515;
    case MB_ICONASTERISK:
        return 32516;
    default:
        return 0;
    }
}

void Tdlg_message::SetDialogIcon(int flags)
{
    const int id = GetIconId(flags);
    // With no icon the icon panel hides and the message panel fills its room.
    if (id) image->Picture()->Icon()->SetHandle(LoadIconW(nullptr, MAKEINTRESOURCEW(id)));
    pnl_icon->SetVisible(id != 0);
}

void Tdlg_message::ResetFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // On failure the font set by the constructor stays.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
    Font()->SetHandle(CreateFontIndirectW(&metrics.lfMessageFont));
    Font()->SetColor(clWindowText);
}

std::vector<UnicodeString> Tdlg_message::PrepareButtonNames(const char16_t* text, int n)
{
    std::vector<UnicodeString> names = SplitStringList(text);
    // Pads with n empty names so indices below n are always valid; "Yes" with n 3 gives Yes and
    // three empty names, and an empty name keeps the standard caption.
    names.resize(names.size() + std::max(n, 0));
    return names;
}

void Tdlg_message::MoveButtons(int dx)
{
    for (auto& button : m_buttons)
        button->SetLeft(button->Left() + dx);
}

int Tdlg_message::ButtonResult(const TButton* button)
{
    const int tag = static_cast<int>(button->Tag());
    // Standard buttons carry their ID value; extras, tagged 10, 11 and up, return -1, -2 and so
    // on.
    return tag <= 9 ? tag : 9 - tag;
}

int Tdlg_message::Execute(const char16_t* caption, const char16_t* text, int flags,
                          const char16_t* extraCaptions, const char16_t* replacementCaptions, TColor colour)
{
    SetDialogIcon(flags);
    SetCaption(caption ? caption : u"");
    if (colour != clNone)
    {
        SetColor(colour);
        UpdateControlsParentColor(this, colour);
    }
    // Set before PrepareButtons, which measures in this font when the screen tables are missing.
    ResetFont();
    m_buttonsWidth = PrepareButtons(flags & 0x0F, extraCaptions, replacementCaptions);
    m_clientWidth = PrepareMessage(text, m_buttonsWidth);
    if (check_dont_show->Visible())
        check_dont_show->SetTop((pnl_btns->Height() - check_dont_show->Height()) / 2);
    // Only ButtonClick sets mrOk; closing any other way returns the cancel button's result, or 0
    // without one.
    if (ShowModal() == mrOk) return m_result;
    return m_cancelButton ? ButtonResult(m_cancelButton) : 0;
}

void Tdlg_message::ButtonClick(TObject* sender)
{
    m_result = ButtonResult(static_cast<TButton*>(sender));
    // A modal result that is already set is left alone.
    if (ModalResult() == mrNone) SetModalResult(mrOk);
}

int Tdlg_message::PrepareButtons(int kind, const char16_t* extra, const char16_t* replacement)
{
    std::vector<StandardButton> standard = StandardButtons(kind);
    const std::vector<UnicodeString> extras = SplitStringList(extra);
    // The OK fallback applies only when there are also no extra captions; extras alone make the
    // only buttons.
    if (standard.empty() && extras.empty()) standard = StandardButtons(MB_OK);
    // Three slots cover the most standard buttons a kind has.
    const std::vector<UnicodeString> replacements = PrepareButtonNames(replacement, 3);
    const int standardCount = static_cast<int>(standard.size());
    const int n = static_cast<int>(extras.size()) + standardCount;

    // Button widths are measured in screen element 9's font when both tables exist.
    if (screenFonts && screenElems)
        Canvas()->Font()->Assign(screenFonts[screenElems[9].fontIndex].font);
    else
        Canvas()->Font()->Assign(Font());

    TButton* marked = nullptr;
    for (int k = 0; k < n; ++k)
    {
        // No owner: m_buttons holds the button's lifetime.
        auto button = MakeOwned<TButton>(nullptr);
        button->SetName(UnicodeString(u"Btn") + UnicodeString(std::to_string(k + 1).c_str()));
        button->SetParent(pnl_btns);
        UnicodeString text;
        if (k < standardCount)
        {
            const UnicodeString& replaced = replacements[k];
            text = replaced.IsEmpty() ? UnicodeString(standard[k].caption) : replaced;
            button->SetTag(standard[k].result);
            m_lastStandardButton = button.get();
        }
        else
        {
            text = extras[k - standardCount];
            button->SetTag(10 + (k - standardCount));
        }
        // The first button is the default unless a caption starts with '$'.
        if (k == 0) m_defaultButton = button.get();
        // Prefixes are peeled in the order #, $, ~: "#$~Delete" makes a cancel, default, shield
        // button captioned Delete, while "$#X" keeps the caption "#X".
        if (text.Length() > 0 && text[1] == u'#')
        {
            text = text.SubString(2, text.Length() - 1);
            // The first '#' wins the cancel role.
            if (!marked) marked = button.get();
        }
        if (text.Length() > 0 && text[1] == u'$')
        {
            text = text.SubString(2, text.Length() - 1);
            // The last '$' wins the default.
            m_defaultButton = button.get();
        }
        bool shield = false;
        if (text.Length() > 0 && text[1] == u'~')
        {
            text = text.SubString(2, text.Length() - 1);
            shield = true;
        }
        button->SetCaption(text);
        // Three columns, or two when there are exactly four buttons.
        const int columns = n == 4 ? 2 : 3;
        int rowStart = 8;
        // A short last row is centred: with 5 buttons, 5 % 3 = 2, so buttons 3 and 4 start at 8 +
        // 1 * 108 / 2 = 62.
        if (n >= 5 && k >= n - n % columns) rowStart = 8 + (3 - n % columns) * 108 / 2;
        // A shield takes its own room beside the caption.
        const int width = std::max(Canvas()->TextWidth(text) + 8 + (shield ? kShieldRoom : 0), 100);
        // Columns are 108 apart, a 100-pixel button plus an 8-pixel gap; rows are 33 apart.
        button->SetBounds(rowStart + (k % columns) * 108, 8 + (k / columns) * 33, width, 25);
        button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
        // The last argument 1 turns the shield on.
        if (shield) SendMessageW(button->Handle(), BCM_SETSHIELD, 0, 1);
        m_buttons.push_back(std::move(button));
    }

    // The first '#' button, else the last standard one, becomes the button Escape presses.
    m_cancelButton = marked ? marked : m_lastStandardButton;
    if (m_cancelButton) m_cancelButton->SetCancel(true);
    if (m_defaultButton) m_defaultButton->SetDefault(true);

    // Pushes each button clear of a wider one before it in the same row: a previous button at 8
    // and 140 wide moves the next to 156.
    for (int k = 1; k < n; ++k)
    {
        TButton* previous = m_buttons[k - 1].get();
        TButton* button = m_buttons[k].get();
        if (button->Top() == previous->Top() && button->Left() < previous->Left() + previous->Width() + 8)
            button->SetLeft(previous->Left() + previous->Width() + 8);
    }
    int bottom = 0;
    // The widest reach, so that a button wider than 100 stays inside the box.
    int right = 0;
    for (auto& button : m_buttons)
    {
        bottom = std::max(bottom, button->Top());
        right = std::max(right, button->Left() + std::max(button->Width(), 100) + 8);
    }
    pnl_btns->SetHeight(bottom + 33);
    // Turns the reach inside the button panel into a form client width.
    return right + (ClientWidth() - pnl_btns->Width());
}

int Tdlg_message::PrepareMessage(const char16_t* text, int buttonsWidth)
{
    // A null text counts as empty.
    m_text = text ? text : u"";
    std::vector<UnicodeString> lines;
    {
        std::u16string_view rest(m_text.c_str(), m_text.Length());
        for (;;)
        {
            const size_t lf = rest.find(u'\n');
            lines.emplace_back(std::u16string(rest.substr(0, lf)));
            if (lf == std::u16string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
        // Trailing blank lines are dropped, so text ending in a newline adds no empty label; inner
        // blank lines stay.
        while (!lines.empty() && lines.back().IsEmpty())
            lines.pop_back();
    }
    const int border = pnl_message->BorderWidth();
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto label = MakeOwned<TLabel>(nullptr);
        label->SetName(UnicodeString(u"Txt") + UnicodeString(std::to_string(i + 1).c_str()));
        label->SetParent(pnl_message);
        label->SetLeft(border);
        label->SetTop(border);
        // Unwrapped for now, so Width is the line's natural width.
        label->SetWordWrap(false);
        label->SetParentFont(true);
        label->SetCaption(lines[i]);
        widest = std::max(widest, label->Width());
        m_lines.push_back(std::move(label));
    }
    // The width that fits the widest line beside the icon with both borders; with client 200, a
    // 156-wide message panel, border 12 and a 700-pixel line this gives 768, which the 520 cap
    // below cuts down.
    int width = ClientWidth() + widest - pnl_message->Width() + 2 * border;
    // The clamp order matters: half the desktop first, then at least the buttons' width, then at
    // most 520, then at least 400 when the check box shows.
    width = std::min(width, Screen->DesktopWidth() / 2);
    width = std::max(width, buttonsWidth);
    width = std::min(width, 520);
    if (check_dont_show->Visible()) width = std::max(width, 400);
    SetClientWidth(width);

    TControl* above = pnl_space;
    for (auto& label : m_lines)
    {
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        // Shrunk and wrapping, so each label takes the message width from its top alignment.
        label->SetHeight(1);
        label->SetWidth(1);
        label->SetAlign(alTop);
        // Placed below the previous control so alignment keeps the lines in order.
        label->SetTop(above->Top() + above->Height() + 1);
        above = label.get();
    }
    return width;
}

void Tdlg_message::FormShow(TObject*)
{
    for (auto& label : m_lines)
        label->SetAutoSize(true);
    const int border = pnl_message->BorderWidth();
    // Without text lines the message area ends below the spacer.
    TControl* last = m_lines.empty() ? static_cast<TControl*>(pnl_space) : m_lines.back().get();
    const int bottom = last->Top() + last->Height() + border;
    const int needed = bottom + 2 * border;
    // Text taller than the icon sets the height; otherwise the icon's height is used, and the
    // spacer pushes the text down to centre it on the image.
    if (needed >= pnl_icon->Height())
        pnl_main->SetHeight(needed);
    else
    {
        pnl_main->SetHeight(pnl_icon->Height());
        pnl_space->SetHeight((image->Height() - bottom) / 2 + pnl_icon->BorderWidth() - border);
    }
    // Buttons were laid out for m_buttonsWidth; moving them by the difference aligns them to the
    // right edge.
    if (m_buttonsWidth < m_clientWidth) MoveButtons(m_clientWidth - m_buttonsWidth);
    if (check_dont_show->Visible()) FitDontShowBox();
    SetClientHeight(pnl_btns->Height() + pnl_main->Height());
    // Focus starts on the default button.
    set_active_control(m_defaultButton);
}

// The check box's caption is measured in the screen font, which may be wider than the one the
// form was laid out for. The box takes the room left of the buttons when its whole caption fits
// there, else a row of its own below them: it never lies under a button.
void Tdlg_message::FitDontShowBox()
{
    constexpr int kGap = 8;
    // Ends as the left edge of the leftmost button.
    int free = ClientWidth();
    int buttonsBottom = 0;
    for (auto& button : m_buttons)
    {
        free = std::min(free, button->Left());
        buttonsBottom = std::max(buttonsBottom, button->Top() + button->Height());
    }
    Canvas()->Font()->Assign(check_dont_show->Font());
    const int needed = Canvas()->TextWidth(check_dont_show->Caption()) + 24;
    const int left = check_dont_show->Left();
    // With the leftmost button at 170 and the box at 9, room is 170 - 8 - 9 = 153.
    const int room = free - kGap - left;
    if (needed <= room)
    {
        // Never narrower than before and never past the room.
        check_dont_show->SetWidth(std::min(std::max(check_dont_show->Width(), needed), room));
        return;
    }
    const int top = buttonsBottom + kGap / 2;
    // The width is capped so it keeps a margin equal to left on both sides.
    check_dont_show->SetBounds(left, top, std::min(needed, pnl_btns->Width() - 2 * left),
                               check_dont_show->Height());
    // The panel grows to hold the new row.
    pnl_btns->SetHeight(top + check_dont_show->Height() + kGap);
}

int MessageBoxZM(const char16_t* text, const char16_t* caption, int flags, const char16_t* extraCaptions,
                 const char16_t* replacementCaptions, bool* dontShow)
{
    // The owned pointer frees the form on return.
    TObjectPtr<Tdlg_message> form = MakeOwned<Tdlg_message>(nullptr);
    if (dontShow) form->check_dont_show->SetVisible(true);
    const int result = form->Execute(caption, text, flags, extraCaptions, replacementCaptions, clNone);
    // Read after the box closes, whichever button closed it.
    if (dontShow) *dontShow = form->check_dont_show->Checked();
    return result;
}
