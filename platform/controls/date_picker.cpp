#include "platform/controls/date_picker.h"

#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"
#include "platform/rtl/conversion.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

// The drop-down month calendar: a title row with the month and arrows, a row of weekday names,
// then six weeks.
class TPickerCalendar : public TCustomControl
{
public:
    static constexpr int CellW = 24, CellH = 18;
    static constexpr int FirstWeekRow = 2; // below the title and the weekday names
    static constexpr int FullWidth = 7 * CellW + 2, FullHeight = (FirstWeekRow + 6) * CellH + 2;
    explicit TPickerCalendar(TDateTimePicker* picker) : TCustomControl(nullptr), m_picker(picker)
    {
        DecodeDate(picker->Date(), m_year, m_month, m_day);
    }
    ~TPickerCalendar() override
    {
        if (m_picker->m_calendar == this) m_picker->m_calendar = nullptr;
    }
    void ShowMonth(int delta)
    {
        int m = m_year * 12 + (m_month - 1) + delta;
        m_year = static_cast<unsigned short>(m / 12);
        m_month = static_cast<unsigned short>(m % 12 + 1);
        Invalidate();
    }
    unsigned short Year() const { return m_year; }
    unsigned short Month() const { return m_month; }
    // The date of a cell of the six weeks (Monday first), row/column from 0.
    TDateTime CellDate(int row, int col) const
    {
        TDateTime first = EncodeDate(m_year, m_month, 1);
        int offset = (DayOfWeek(first) + 5) % 7; // days from Monday
        return TDateTime(first.Val - offset + row * 7 + col);
    }

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Font()->Assign(m_picker->Font());
        c->Brush()->SetColor(clWindow);
        c->FillRect(TRect(0, 0, Width(), Height()));
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(TRect(1, 1, Width() - 1, CellH + 1));
        c->Font()->SetColor(clWindowText);
        UnicodeString title = FormatDateTime(u"mmmm yyyy", EncodeDate(m_year, m_month, 1));
        c->TextOut((Width() - c->TextWidth(title)) / 2, 2, title);
        c->TextOut(4, 2, u"<");
        c->TextOut(Width() - 4 - c->TextWidth(u">"), 2, u">");
        // Weekday names, Monday first (the names start with Sunday), shortened to two letters
        // without a closing full stop so that they fit their cells.
        c->Brush()->SetColor(clWindow);
        for (int col = 0; col < 7; ++col)
        {
            UnicodeString name = FormatSettings.ShortDayNames[(col + 1) % 7];
            if (name.Length() > 2) name = name.SubString(1, 2);
            if (name.Length() == 2 && name[2] == u'.') name = name.SubString(1, 1);
            const TRect cell(1 + col * CellW, 1 + CellH, 1 + (col + 1) * CellW, 1 + 2 * CellH - 1);
            c->TextRect(cell, cell.left + (CellW - c->TextWidth(name)) / 2, cell.top + 1, name);
        }
        c->Brush()->SetColor(clGrayText);
        c->FillRect(TRect(4, 2 * CellH, Width() - 4, 2 * CellH + 1));
        unsigned short y, m, d;
        DecodeDate(m_picker->Date(), y, m, d);
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 7; ++col)
            {
                TDateTime day = CellDate(row, col);
                unsigned short dy, dm, dd;
                DecodeDate(day, dy, dm, dd);
                TRect cell(1 + col * CellW, 1 + (row + FirstWeekRow) * CellH, 1 + (col + 1) * CellW,
                           1 + (row + FirstWeekRow + 1) * CellH);
                bool selected = dy == y && dm == m && dd == d;
                c->Brush()->SetColor(selected ? clHighlight : clWindow);
                c->FillRect(cell);
                c->Font()->SetColor(selected ? clHighlightText : dm == m_month ? clWindowText : clGrayText);
                UnicodeString text = IntToStr(dd);
                c->TextOut(cell.right - 4 - c->TextWidth(text), cell.top + 2, text);
            }
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(TRect(0, 0, Width(), Height()));
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TCustomControl::MouseDown(button, shift, x, y);
        if (button != mbLeft) return;
        if (y < CellH + 1)
        {
            if (x < CellW) ShowMonth(-1);
            if (x >= Width() - CellW) ShowMonth(1);
            return;
        }
        int row = (y - 1) / CellH - FirstWeekRow, col = (x - 1) / CellW;
        if (row < 0 || row > 5 || col < 0 || col > 6) return;
        TDateTimePicker* picker = m_picker;
        TDateTime day = CellDate(row, col);
        // The new date is there (and OnChange has run) when OnCloseUp comes. A day picked is the
        // user's choice even when it was the date shown: the system's picker tells it as well.
        picker->m_checked = true;
        picker->SetDate(day);
        picker->Change();
        picker->SetDroppedDown(false); // frees this calendar
    }

private:
    TDateTimePicker* m_picker;
    unsigned short m_year = 0, m_month = 0, m_day = 0;
};

TDateTimePicker::TDateTimePicker(TComponent* owner) : TCustomControl(owner)
{
    m_width = 186;
    m_height = 21;
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
    m_value = Now();
    ParseFormat();
}

TDateTimePicker::~TDateTimePicker()
{
    delete m_calendar;
    m_calendar = nullptr;
}

TDateTime TDateTimePicker::Date() const
{
    return TDateTime(std::floor(m_value.Val));
}

TDateTime TDateTimePicker::Time() const
{
    return TDateTime(m_value.Val - std::floor(m_value.Val));
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    EndEntry();
    ShowValue(value);
}

void TDateTimePicker::ShowValue(TDateTime value)
{
    m_value = value;
    Invalidate();
}

void TDateTimePicker::SetDate(TDateTime value)
{
    SetDateTime(TDateTime(std::floor(value.Val) + Time().Val));
}

void TDateTimePicker::SetTime(TDateTime value)
{
    SetDateTime(TDateTime(std::floor(m_value.Val) + (value.Val - std::floor(value.Val))));
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    m_kind = value;
    SetDroppedDown(false);
    ParseFormat();
}

void TDateTimePicker::SetDateMode(TDTDateMode value)
{
    m_dateMode = value;
    if (HasSpin()) SetDroppedDown(false);
    Invalidate();
}

void TDateTimePicker::SetShowCheckbox(bool value)
{
    m_showCheckbox = value;
    Invalidate();
}

void TDateTimePicker::SetChecked(bool value)
{
    m_checked = value;
    Invalidate();
}

void TDateTimePicker::ToggleChecked()
{
    m_checked = !m_checked;
    EndEntry();
    Change();
}

TRect TDateTimePicker::CheckboxRect()
{
    int top = (Height() - 13) / 2;
    return TRect(4, top, 4 + 13, top + 13);
}

void TDateTimePicker::SetFormat(const UnicodeString& value)
{
    m_format = value;
    ParseFormat();
}

UnicodeString TDateTimePicker::EffectiveFormat() const
{
    if (!m_format.IsEmpty()) return m_format;
    return m_kind == dtkDate ? FormatSettings.ShortDateFormat : FormatSettings.LongTimeFormat;
}

void TDateTimePicker::ParseFormat()
{
    m_parts.clear();
    UnicodeString f = EffectiveFormat();
    int n = static_cast<int>(f.Length());
    for (int i = 1; i <= n;)
    {
        char16_t ch = f[i];
        char16_t lower = (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
        if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u'n' ||
            lower == u's')
        {
            int j = i;
            while (j <= n && (f[j] == ch))
                ++j;
            UnicodeString token = f.SubString(i, j - i);
            // An m run right after an hour field is minutes, as in the formatter.
            char16_t lastField = 0;
            for (const Part& p : m_parts)
                if (p.letter) lastField = p.letter;
            if (lower == u'm' && lastField == u'h')
            {
                lower = u'n';
                token = UnicodeString(std::u16string(token.Length(), u'n'));
            }
            m_parts.push_back({lower, token});
            i = j;
        }
        else if (ch == u'\'' || ch == u'"')
        {
            int j = i + 1;
            while (j <= n && f[j] != ch)
                ++j;
            m_parts.push_back({0, f.SubString(i + 1, j - i - 1)});
            i = j + 1;
        }
        else
        {
            UnicodeString lit = ch == u'/'   ? UnicodeString(std::u16string(1, FormatSettings.DateSeparator))
                                : ch == u':' ? UnicodeString(std::u16string(1, FormatSettings.TimeSeparator))
                                             : UnicodeString(std::u16string(1, ch));
            m_parts.push_back({0, lit});
            ++i;
        }
    }
    m_part = 0;
    EndEntry();
}

int TDateTimePicker::FieldPartIndex(int n) const
{
    for (int i = 0; i < PartCount(); ++i)
        if (m_parts[i].letter && n-- == 0) return i;
    return -1;
}

int TDateTimePicker::FieldCount() const
{
    return static_cast<int>(
        std::count_if(m_parts.begin(), m_parts.end(), [](const Part& p) { return p.letter; }));
}

void TDateTimePicker::SetSelectedPart(int value)
{
    const int fields = FieldCount();
    if (fields == 0) return;
    m_part = std::clamp(value, 0, fields - 1);
    EndEntry();
}

namespace
{
// Fields by index: year, month, day, hour, minute, second, then the milliseconds.
int FieldIndex(char16_t letter)
{
    size_t at = std::u16string_view(u"ymdhns").find(letter);
    return at == std::u16string_view::npos ? 5 : static_cast<int>(at);
}

void DecodeFields(TDateTime value, unsigned short (&f)[7])
{
    DecodeDate(value, f[0], f[1], f[2]);
    DecodeTime(value, f[3], f[4], f[5], f[6]);
}

// The values a field takes (the day's up to 31; the month limits it separately).
void FieldRange(int index, int& low, int& high)
{
    static const int highs[6] = {9999, 12, 31, 23, 59, 59};
    low = index < 3 ? 1 : 0;
    high = highs[index];
}
} // namespace

UnicodeString TDateTimePicker::PartText(const Part& part) const
{
    if (!part.letter) return part.text;
    // A typed field shows its digits as typed, also where they make no date yet; names (of days,
    // of months) show the value.
    const int typed = m_entry[FieldIndex(part.letter)];
    const int length = static_cast<int>(part.text.Length());
    if (typed >= 0 && (part.letter == u'y' || length <= 2))
    {
        int width = length >= 2 ? 2 : 1, value = typed;
        if (part.letter == u'y' && length <= 2)
            value %= 100;
        else if (part.letter == u'y')
            width = 4;
        std::u16string digits;
        for (char c : std::to_string(value))
            digits += static_cast<char16_t>(c);
        if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), u'0');
        return UnicodeString(digits);
    }
    // Formatted behind a literal so a lone token is never read as a whole named format.
    UnicodeString text = FormatDateTime(u"'.'" + part.text, m_value);
    return text.SubString(2, text.Length());
}

UnicodeString TDateTimePicker::DisplayText() const
{
    UnicodeString text;
    for (const Part& p : m_parts)
        text = text + PartText(p);
    return text;
}

int TDateTimePicker::Field(char16_t letter) const
{
    unsigned short f[7];
    DecodeFields(m_value, f);
    return f[FieldIndex(letter)];
}

void TDateTimePicker::SetField(char16_t letter, int value)
{
    unsigned short f[7];
    DecodeFields(m_value, f);
    int index = FieldIndex(letter), low, high;
    FieldRange(index, low, high);
    f[index] = static_cast<unsigned short>(std::clamp(value, low, high));
    f[2] = std::min(f[2], DaysInAMonth(f[0], f[1]));
    TDateTime changed = ComposeDateTime(EncodeDate(f[0], f[1], f[2]), EncodeTime(f[3], f[4], f[5], f[6]));
    if (changed.Val == m_value.Val) return;
    SetDateTime(changed);
    Change();
}

void TDateTimePicker::StepPart(int delta)
{
    // A step starts from the value: what was typed and makes none is let go.
    EndEntry();
    int part = FieldPartIndex(m_part);
    if (part < 0) return;
    char16_t letter = m_parts[part].letter;
    int index = FieldIndex(letter), low, high;
    FieldRange(index, low, high);
    if (letter == u'd')
        high =
            DaysInAMonth(static_cast<unsigned short>(Field(u'y')), static_cast<unsigned short>(Field(u'm')));
    int span = high - low + 1;
    int value = Field(letter) - low + delta;
    // The year stops at its ends; the other fields wrap.
    value = letter == u'y' ? std::clamp(value, 0, span - 1) : ((value % span) + span) % span;
    SetField(letter, value + low);
}

void TDateTimePicker::Change()
{
    if (OnChange) OnChange(this);
}

void TDateTimePicker::SetDroppedDown(bool value)
{
    if (value == DroppedDown()) return;
    if (value)
    {
        TCustomForm* form = GetParentForm(this);
        if (!form || HasSpin()) return;
        if (OnDropDown) OnDropDown(this);
        auto* calendar = new TPickerCalendar(this);
        // The calendar lies on the form: kept inside it, above the field when there is no room below.
        const TRect place =
            pal::DropDownRect(this, form, TSize(TPickerCalendar::FullWidth, TPickerCalendar::FullHeight));
        calendar->SetBounds(place.left, place.top, place.Width(), place.Height());
        calendar->SetParent(form);
        calendar->BringToFront();
        m_calendar = calendar;
    }
    else
    {
        TPickerCalendar* calendar = m_calendar;
        m_calendar = nullptr;
        delete calendar;
        if (OnCloseUp) OnCloseUp(this);
    }
    Invalidate();
}

void TDateTimePicker::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    if (!HasSpin() && (key == VK_F4 || (shift.Contains(ssAlt) && key == VK_DOWN)))
    {
        SetDroppedDown(!DroppedDown());
        key = 0;
        return;
    }
    if (DroppedDown())
    {
        switch (key)
        {
        case VK_ESCAPE:
        case VK_RETURN:
            SetDroppedDown(false);
            break;
        case VK_PRIOR:
            m_calendar->ShowMonth(-1);
            break;
        case VK_NEXT:
            m_calendar->ShowMonth(1);
            break;
        default:
            return;
        }
        key = 0;
        return;
    }
    if (key == VK_SPACE && m_showCheckbox)
    {
        ToggleChecked();
        key = 0;
        return;
    }
    switch (key)
    {
    case VK_UP:
    case VK_DOWN:
        // An unchecked value cannot be changed.
        if (ValueOn()) StepPart(key == VK_UP ? 1 : -1);
        break;
    case VK_LEFT:
        SetSelectedPart(m_part - 1);
        break;
    case VK_RIGHT:
        SetSelectedPart(m_part + 1);
        break;
    case VK_HOME:
        SetSelectedPart(0);
        break;
    case VK_END:
        SetSelectedPart(1 << 20);
        break;
    default:
        return;
    }
    key = 0;
}

namespace
{
// The keys that end a typed field: any of the usual date separators in a date field, the time
// separator in a time field.
bool IsSeparator(char16_t letter, WideChar key)
{
    if (letter == u'h' || letter == u'n' || letter == u's')
        return key == u':' || key == FormatSettings.TimeSeparator;
    return key == u'.' || key == u'/' || key == u'-' || key == FormatSettings.DateSeparator;
}
} // namespace

void TDateTimePicker::KeyPress(WideChar& key)
{
    TCustomControl::KeyPress(key);
    if (!ValueOn()) return;
    const int index = FieldPartIndex(m_part);
    if (index < 0) return;
    const char16_t letter = m_parts[index].letter;
    if (key >= u'0' && key <= u'9')
    {
        const int digit = key - u'0';
        key = 0;
        TypeDigit(letter, digit);
    }
    else if (IsSeparator(letter, key))
    {
        // Right after a field ended by its own digits, the separator typed has nothing left to end.
        key = 0;
        if (m_typedDigits > 0) EndTypedField();
    }
}

void TDateTimePicker::TypeDigit(char16_t letter, int digit)
{
    if (m_entryEnded)
    {
        m_overtyped = true;
        Invalidate();
        return;
    }
    const int index = FieldIndex(letter);
    int low, high;
    FieldRange(index, low, high);
    const int width = letter == u'y' ? 4 : 2;
    m_typed = (m_typedDigits == 0 ? 0 : m_typed * 10) + digit;
    ++m_typedDigits;
    // A year of one or two digits is one of this century.
    m_entry[index] = letter == u'y' && m_typedDigits <= 2 ? 2000 + m_typed : m_typed;
    m_entryDigits[index] = m_typedDigits;
    // The day is checked against its month only with the value the typed fields make: 31 typed on
    // a November waits for its month.
    const bool ends = m_typedDigits >= width || (letter != u'y' && m_typedDigits == 1 && digit * 10 > high);
    const bool last = m_part == FieldCount() - 1;
    if (ends) EndTypedField();
    TDateTime value;
    if (!TypedValue(value) || value.Val == m_value.Val)
    {
        Invalidate();
        return;
    }
    ShowValue(value);
    m_lastFieldTyped = ends && last;
    Change();
    m_lastFieldTyped = false;
}

void TDateTimePicker::EndTypedField()
{
    m_typedDigits = 0;
    if (m_part < FieldCount() - 1)
        ++m_part;
    else
        m_entryEnded = true;
    Invalidate();
}

bool TDateTimePicker::TypedValue(TDateTime& value) const
{
    if (m_overtyped || m_entryDigits[0] == 3) return false;
    unsigned short fields[7];
    DecodeFields(m_value, fields);
    int f[7];
    std::copy(std::begin(fields), std::end(fields), f);
    for (int i = 0; i < 6; ++i)
    {
        if (m_entry[i] < 0) continue;
        f[i] = m_entry[i];
        // A time of day typed means nothing finer than its typed fields: 10:30 is 10:30:00.
        if (i >= 3)
            for (int j = i + 1; j < 7; ++j)
                if (j == 6 || m_entry[j] < 0) f[j] = 0;
    }
    for (int i = 0; i < 6; ++i)
    {
        int low, high;
        FieldRange(i, low, high);
        if (f[i] < low || f[i] > high) return false;
    }
    const auto u = [&f](int i) { return static_cast<unsigned short>(f[i]); };
    if (u(2) > DaysInAMonth(u(0), u(1))) return false;
    value = ComposeDateTime(EncodeDate(u(0), u(1), u(2)), EncodeTime(u(3), u(4), u(5), u(6)));
    return true;
}

bool TDateTimePicker::TypedValueInvalid() const
{
    const bool typing =
        m_overtyped || std::any_of(std::begin(m_entry), std::end(m_entry), [](int v) { return v >= 0; });
    TDateTime value;
    return typing && !TypedValue(value);
}

void TDateTimePicker::EndEntry()
{
    std::fill(std::begin(m_entry), std::end(m_entry), -1);
    std::fill(std::begin(m_entryDigits), std::end(m_entryDigits), 0);
    m_entryEnded = m_overtyped = false;
    m_typedDigits = 0;
    Invalidate();
}

void TDateTimePicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (CanFocus() && !Focused()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (x >= Width() - 2 - ButtonWidth())
    {
        if (!HasSpin())
            SetDroppedDown(!DroppedDown());
        else
        {
            // The upper half steps the selected field up, the lower half down; held, it repeats.
            m_spinPressed = y < Height() / 2 ? 1 : -1;
            if (ValueOn()) StepPart(m_spinPressed);
            SetTimer(Handle(), kSpinTimer, kSpinFirstRepeat, nullptr);
            Invalidate();
        }
        return;
    }
    if (m_showCheckbox && x < TextLeft())
    {
        if (CheckboxRect().Contains(TPoint(x, y))) ToggleChecked();
        return;
    }
    // A click on a field selects it.
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    int left = TextLeft(), field = 0;
    for (const Part& p : m_parts)
    {
        int w = c->TextWidth(PartText(p));
        if (p.letter)
        {
            if (x < left + w)
            {
                SetSelectedPart(field);
                return;
            }
            ++field;
        }
        left += w;
    }
}

void TDateTimePicker::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    StopSpin();
}

void TDateTimePicker::StopSpin()
{
    if (!m_spinPressed) return;
    m_spinPressed = 0;
    if (HandleAllocated()) KillTimer(Handle(), kSpinTimer);
    Invalidate();
}

void TDateTimePicker::DoExit()
{
    StopSpin();
    SetDroppedDown(false);
    // OnExit still sees what was typed; then the fields show the value again.
    TCustomControl::DoExit();
    EndEntry();
}

void TDateTimePicker::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
        return;
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(message.LParam) > 0)
        {
            m_fieldHeight = static_cast<int>(message.LParam);
            SetBounds(Left(), Top(), Width(), m_fieldHeight + 6);
        }
        message.Result = 0;
        return;
    case CB_GETITEMHEIGHT:
        message.Result = m_fieldHeight;
        return;
    case WM_TIMER:
        if (message.WParam == kSpinTimer)
        {
            if (!m_spinPressed || GetCapture() != Handle())
                StopSpin();
            else
            {
                SetTimer(Handle(), kSpinTimer, kSpinRepeat, nullptr);
                if (ValueOn()) StepPart(m_spinPressed);
            }
            return;
        }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

int TDateTimePicker::FullTextWidth()
{
    constexpr int kEdges = 2 * 2, kSpare = 2; // the sunken edge on both sides, a gap before the button
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(Font());
    return kEdges + TextLeft() + measure.Canvas()->TextWidth(DisplayText()) + kSpare + ButtonWidth();
}

int TDateTimePicker::ButtonWidth() const
{
    return GetSystemMetrics(SM_CXVSCROLL);
}

void TDateTimePicker::Paint()
{
    TCanvas* c = Canvas();
    RECT r = {0, 0, Width(), Height()};
    DrawEdge(c->Handle(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    int bw = ButtonWidth();
    UINT inactive = Enabled() ? 0 : DFCS_INACTIVE;
    if (HasSpin())
    {
        int middle = (r.top + r.bottom) / 2;
        RECT up = {r.right - bw, r.top, r.right, middle};
        RECT down = {r.right - bw, middle, r.right, r.bottom};
        DrawFrameControl(c->Handle(), &up, DFC_SCROLL,
                         DFCS_SCROLLUP | inactive | (m_spinPressed > 0 ? DFCS_PUSHED : 0));
        DrawFrameControl(c->Handle(), &down, DFC_SCROLL,
                         DFCS_SCROLLDOWN | inactive | (m_spinPressed < 0 ? DFCS_PUSHED : 0));
    }
    else
    {
        RECT button = {r.right - bw, r.top, r.right, r.bottom};
        DrawFrameControl(c->Handle(), &button, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | inactive | (DroppedDown() ? DFCS_PUSHED : 0));
    }
    TRect field(r.left, r.top, r.right - bw, r.bottom);
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(m_color);
    c->FillRect(field);
    if (m_showCheckbox)
    {
        RECT box = CheckboxRect();
        DrawFrameControl(c->Handle(), &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (m_checked ? DFCS_CHECKED : 0) | inactive);
    }
    int x = TextLeft();
    int y = field.top + (field.Height() - c->TextHeight(u"0")) / 2;
    int index = Focused() && !DroppedDown() && ValueOn() ? FieldPartIndex(m_part) : -1;
    TColor text = ValueOn() && Enabled() ? Font()->Color() : clGrayText;
    for (int i = 0; i < PartCount(); ++i)
    {
        UnicodeString shown = PartText(m_parts[i]);
        int w = c->TextWidth(shown);
        c->Brush()->SetColor(i == index ? clHighlight : m_color);
        c->Font()->SetColor(i == index ? clHighlightText : text);
        c->TextRect(TRect(x, field.top + 1, std::min(x + w, static_cast<int>(field.right)), field.bottom - 1),
                    x, y, shown);
        x += w;
    }
}

void TDateTimePicker::SetTextInternal(const UnicodeString& value)
{
    TDateTime read;
    if (m_kind == dtkDate ? TryStrToDate(value, read) : TryStrToTime(value, read))
        m_kind == dtkDate ? SetDate(read) : SetTime(read);
}
