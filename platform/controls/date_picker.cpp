#include "platform/controls/date_picker.h"

#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"
#include "platform/rtl/conversion.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

using pal::DateTimePartKind;

// The drop-down month calendar: a title row with the month and arrows, a row of weekday names,
// then six weeks. One day has the focus (first the picker's date): the keys move it, as in the
// system's month calendar, and the month shown is always its month.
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
    // The same day (or the month's last) of a month before or after.
    void ShowMonth(int delta)
    {
        const int m = m_year * 12 + (m_month - 1) + delta;
        if (m < 12 || m >= 10000 * 12) return;
        m_year = static_cast<unsigned short>(m / 12);
        m_month = static_cast<unsigned short>(m % 12 + 1);
        m_day = std::min(m_day, DaysInAMonth(m_year, m_month));
        Invalidate();
    }
    // The day `days` after the focused one.
    void MoveFocus(int days)
    {
        TDateTime day(Focus().Val + days);
        unsigned short y, m, d;
        DecodeDate(day, y, m, d);
        if (y < 1 || y > 9999) return;
        m_year = y, m_month = m, m_day = d;
        Invalidate();
    }
    // The first or the last day of the month shown.
    void FocusMonthEnd(bool last)
    {
        m_day = last ? DaysInAMonth(m_year, m_month) : 1;
        Invalidate();
    }
    TDateTime Focus() const { return EncodeDate(m_year, m_month, m_day); }
    // Its place on the form: below the field, or above it when there is no room below, kept inside
    // the form; taken again whenever the field moves (an editor moved with its grid cell).
    void Place()
    {
        TCustomForm* form = GetParentForm(m_picker);
        if (!form) return;
        const TRect place = pal::DropDownRect(m_picker, form, TSize(FullWidth, FullHeight));
        SetBounds(place.left, place.top, place.Width(), place.Height());
    }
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
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 7; ++col)
            {
                TDateTime day = CellDate(row, col);
                unsigned short dy, dm, dd;
                DecodeDate(day, dy, dm, dd);
                TRect cell(1 + col * CellW, 1 + (row + FirstWeekRow) * CellH, 1 + (col + 1) * CellW,
                           1 + (row + FirstWeekRow + 1) * CellH);
                bool selected = dy == m_year && dm == m_month && dd == m_day;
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
        m_picker->PickDay(CellDate(row, col)); // frees this calendar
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

// A value before 1899-12-30 counts its days below zero and its time of day up from midnight, as
// the class library's values do: the date is the whole part, the time the fraction's size.
TDateTime TDateTimePicker::Date() const
{
    return TDateTime(std::trunc(m_value.Val));
}

TDateTime TDateTimePicker::Time() const
{
    return TDateTime(std::fabs(m_value.Val - std::trunc(m_value.Val)));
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
    SetDateTime(ComposeDateTime(value, m_value));
}

void TDateTimePicker::SetTime(TDateTime value)
{
    SetDateTime(ComposeDateTime(m_value, value));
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

namespace
{

bool IsField(DateTimePartKind kind)
{
    return kind != DateTimePartKind::Literal && kind != DateTimePartKind::WeekDay;
}

void DecodeFields(TDateTime value, int (&f)[7])
{
    const pal::DateTimeFields d = pal::DecodeDateTimeFields(value);
    const int fields[7] = {d.year, d.month, d.day, d.hour, d.minute, d.second, d.millisecond};
    std::copy(std::begin(fields), std::end(fields), f);
}

// The highest value of the minutes, seconds and milliseconds stepped by the arrows.
int FieldHigh(DateTimePartKind kind)
{
    return kind == DateTimePartKind::Millisecond ? 999 : 59;
}

int FieldIndex(DateTimePartKind kind)
{
    return kind == DateTimePartKind::Minute ? 4 : kind == DateTimePartKind::Second ? 5 : 6;
}

std::u16string Digits(int value, int width)
{
    std::u16string digits;
    for (char c : std::to_string(value))
        digits += static_cast<char16_t>(c);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), u'0');
    return digits;
}

} // namespace

std::vector<TDateTimePicker::Part> TDateTimePicker::ReadParts(const UnicodeString& format)
{
    std::vector<Part> parts;
    pal::ReadDateTimeFormat(format.u16(), FormatSettings,
                            [&parts](const pal::DateTimeFormatPart& p)
                            {
                                if (p.kind == DateTimePartKind::Literal && !parts.empty() &&
                                    parts.back().kind == DateTimePartKind::Literal)
                                    parts.back().text += UnicodeString(p.text);
                                else
                                    parts.push_back({p.kind, p.letters, p.twelveHour, UnicodeString(p.text),
                                                     UnicodeString(p.am), UnicodeString(p.pm)});
                            });
    return parts;
}

void TDateTimePicker::ParseFormat()
{
    m_parts = ReadParts(EffectiveFormat());
    m_part = 0;
    EndEntry();
}

int TDateTimePicker::FieldPartIndex(int n) const
{
    for (int i = 0; i < PartCount(); ++i)
        if (IsField(m_parts[i].kind) && n-- == 0) return i;
    return -1;
}

int TDateTimePicker::FieldCount() const
{
    return static_cast<int>(
        std::count_if(m_parts.begin(), m_parts.end(), [](const Part& p) { return IsField(p.kind); }));
}

const TDateTimePicker::Part* TDateTimePicker::PartOfKind(DateTimePartKind kind) const
{
    for (const Part& p : m_parts)
        if (p.kind == kind) return &p;
    return nullptr;
}

void TDateTimePicker::SetSelectedPart(int value)
{
    const int fields = FieldCount();
    if (fields == 0) return;
    m_part = std::clamp(value, 0, fields - 1);
    EndEntry();
}

int TDateTimePicker::EntryField(int field) const
{
    return m_kind == dtkTime && m_entryFormat.date.size() && m_entryFormat.time.size()
               ? m_entryDateFields + field
               : field;
}

UnicodeString TDateTimePicker::PartText(int index) const
{
    const Part& part = m_parts[index];
    if (part.kind == DateTimePartKind::Literal) return part.text;
    const pal::DateTimeFields value = pal::DecodeDateTimeFields(m_value);
    // What makes no value shows its numbers as typed.
    if (Typing() && m_read.verdict != pal::DateTimeEntry::Verdict::Value && IsField(part.kind))
    {
        int field = 0;
        for (int i = 0; i < index; ++i)
            field += IsField(m_parts[i].kind);
        const size_t entry = static_cast<size_t>(EntryField(field));
        const int typed = entry < m_read.typed.size() ? m_read.typed[entry] : -1;
        if (typed >= 0)
        {
            if (part.kind == DateTimePartKind::AmPm) return typed == 1 ? part.pm : part.am;
            const int digits = m_read.digits[entry];
            const bool name = part.kind == DateTimePartKind::Month && part.letters > 2;
            if (!name || typed < 1 || typed > 12)
            {
                // A year of three digits shows them: it makes no year, and "0100" would make one.
                const int width = part.kind == DateTimePartKind::Year          ? std::max(digits, 2)
                                  : part.kind == DateTimePartKind::Millisecond ? (part.letters < 3 ? 1 : 3)
                                  : part.letters == 1                          ? 1
                                                                               : 2;
                return UnicodeString(Digits(typed, width));
            }
        }
    }
    std::u16string text;
    pal::DateTimeFormatPart p;
    p.kind = part.kind;
    // The value shown types back as itself.
    p.letters = part.kind == DateTimePartKind::Year
                    ? pal::TypableYearLetters(part.letters, value.year, FormatSettings)
                    : part.letters;
    p.twelveHour = part.twelveHour;
    p.am = part.am.u16();
    p.pm = part.pm.u16();
    pal::AppendDateTimePart(text, p, value, FormatSettings);
    return UnicodeString(text);
}

UnicodeString TDateTimePicker::DisplayText() const
{
    UnicodeString text;
    for (int i = 0; i < PartCount(); ++i)
        text = text + PartText(i);
    return text;
}

void TDateTimePicker::StepPart(int delta)
{
    // A step starts from the value: what was typed and makes none is let go.
    EndEntry();
    const int index = FieldPartIndex(m_part);
    if (index < 0) return;
    const Part& part = m_parts[index];
    int f[7];
    DecodeFields(m_value, f);
    const auto wrap = [delta](int value, int low, int high)
    {
        const int span = high - low + 1;
        return ((value - low + delta) % span + span) % span + low;
    };
    switch (part.kind)
    {
    case DateTimePartKind::Year: // the year stops at its ends; the other fields wrap
        f[0] = std::clamp(f[0] + delta, 1, 9999);
        break;
    case DateTimePartKind::Month:
        f[1] = wrap(f[1], 1, 12);
        break;
    case DateTimePartKind::Day:
        f[2] =
            wrap(f[2], 1, DaysInAMonth(static_cast<unsigned short>(f[0]), static_cast<unsigned short>(f[1])));
        break;
    case DateTimePartKind::Hour: // a 12-hour one keeps its half of the day
        f[3] = part.twelveHour ? f[3] / 12 * 12 + wrap(f[3] % 12, 0, 11) : wrap(f[3], 0, 23);
        break;
    case DateTimePartKind::AmPm:
        f[3] = (f[3] + 12) % 24;
        break;
    default:
        f[FieldIndex(part.kind)] = wrap(f[FieldIndex(part.kind)], 0, FieldHigh(part.kind));
        break;
    }
    const auto u = [&f](int i) { return static_cast<unsigned short>(f[i]); };
    f[2] = std::min(u(2), DaysInAMonth(u(0), u(1)));
    const TDateTime changed =
        ComposeDateTime(EncodeDate(u(0), u(1), u(2)), EncodeTime(u(3), u(4), u(5), u(6)));
    if (changed.Val == m_value.Val) return;
    SetDateTime(changed);
    Change();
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
        // The calendar lies on the form, over the controls between the field and the form.
        calendar->Place();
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

void TDateTimePicker::SetBounds(int left, int top, int width, int height)
{
    TCustomControl::SetBounds(left, top, width, height);
    if (m_calendar) m_calendar->Place();
}

void TDateTimePicker::PickDay(TDateTime day)
{
    // The new date is there (and OnChange has run) when OnCloseUp comes. A day picked is the user's
    // choice even when it was the date shown: the system's picker tells it as well.
    m_checked = true;
    SetDate(day);
    Change();
    SetDroppedDown(false);
    if (GoesOnToTime()) SetKind(dtkTime);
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
        // The month calendar's keys: the arrows move the focused day, Page Up and Page Down the
        // month, Home and End go to the month's first and last day; Enter picks the focused day,
        // Escape closes the calendar without picking.
        switch (key)
        {
        case VK_ESCAPE:
            SetDroppedDown(false);
            break;
        case VK_RETURN:
            PickDay(m_calendar->Focus());
            break;
        case VK_LEFT:
        case VK_RIGHT:
            m_calendar->MoveFocus(key == VK_LEFT ? -1 : 1);
            break;
        case VK_UP:
        case VK_DOWN:
            m_calendar->MoveFocus(key == VK_UP ? -7 : 7);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            m_calendar->ShowMonth(key == VK_PRIOR ? -1 : 1);
            break;
        case VK_HOME:
        case VK_END:
            m_calendar->FocusMonthEnd(key == VK_END);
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
        // Past the date's last field the time of day follows, as typing goes on to it.
        if (GoesOnToTime() && m_part == FieldCount() - 1)
        {
            SetKind(dtkTime);
            break;
        }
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

void TDateTimePicker::KeyPress(WideChar& key)
{
    TCustomControl::KeyPress(key);
    if (key == VK_BACK && Typing())
    {
        key = 0;
        TakeBackKey();
        return;
    }
    // Control characters (Enter, Esc, Tab, Backspace) are no typing.
    if (!ValueOn() || key < u' ' || key == 127 || FieldPartIndex(m_part) < 0) return;
    const char16_t typed = key;
    key = 0;
    TypeKey(typed);
}

void TDateTimePicker::TypeKey(char16_t key)
{
    if (!Typing())
    {
        // The entry reads from the field chosen on, over the value shown now.
        m_entryStart = m_value;
        m_entryKind = m_kind;
        const UnicodeString format = EffectiveFormat();
        if (GoesOnToTime())
            m_entryFormat = {FormatSettings.ShortDateFormat.u16(), FormatSettings.LongTimeFormat.u16()};
        else if (m_kind == dtkDate)
            m_entryFormat = {format.u16(), {}};
        else
            m_entryFormat = {{}, format.u16()};
        m_entryDateFields = 0;
        for (const pal::DateTimeEntryField& field : pal::DateTimeEntryFields(m_entryFormat, FormatSettings))
            m_entryDateFields += !field.inTime;
        m_entryFrom = m_part;
    }
    m_typedKeys += key;
    ReadTyped();
}

void TDateTimePicker::TakeBackKey()
{
    m_typedKeys.pop_back();
    if (Typing())
    {
        ReadTyped();
        return;
    }
    // Nothing typed any more: the value and the field the entry started with.
    const int from = m_entryFrom;
    ShowKind(m_entryKind);
    m_part = from;
    EndEntry();
    if (m_entryStart.Val != m_value.Val)
    {
        ShowValue(m_entryStart);
        Change();
    }
}

void TDateTimePicker::ReadTyped()
{
    using Verdict = pal::DateTimeEntry::Verdict;
    m_read = pal::ReadDateTimeEntry(m_typedKeys, m_entryFormat, m_entryFrom, m_entryStart, FormatSettings);
    // A date with its time to follow keeps the date typed in view until a field of the time is typed
    // (or the time refuses the entry).
    const bool both = !m_entryFormat.date.empty() && !m_entryFormat.time.empty();
    if (both)
    {
        bool time = m_read.verdict == Verdict::NoTime;
        if (m_read.verdict == Verdict::Value)
            for (size_t i = static_cast<size_t>(m_entryDateFields); i < m_read.typed.size(); ++i)
                time = time || m_read.typed[i] >= 0;
        ShowKind(time ? dtkTime : dtkDate);
    }
    const int field = m_read.current - (both && m_kind == dtkTime ? m_entryDateFields : 0);
    m_part = std::clamp(field, 0, std::max(FieldCount() - 1, 0));
    // What makes no value leaves the value the entry started with: nobody takes a half-read one.
    const TDateTime value = m_read.verdict == Verdict::Value ? m_read.value : m_entryStart;
    if (value.Val != m_value.Val)
    {
        ShowValue(value);
        Change();
    }
    Invalidate();
}

void TDateTimePicker::ShowKind(TDateTimeKind kind)
{
    if (kind == m_kind) return;
    m_kind = kind;
    m_parts = ReadParts(EffectiveFormat());
    Invalidate();
}

bool TDateTimePicker::GoesOnToTime() const
{
    return m_timeAfterDate && m_kind == dtkDate && m_format.IsEmpty();
}

bool TDateTimePicker::TypedValueInvalid() const
{
    return Typing() && m_read.verdict != pal::DateTimeEntry::Verdict::Value;
}

bool TDateTimePicker::TypedTimeInvalid() const
{
    return Typing() && m_read.verdict == pal::DateTimeEntry::Verdict::NoTime;
}

void TDateTimePicker::EndEntry()
{
    m_typedKeys.clear();
    m_read = {};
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
    for (int i = 0; i < PartCount(); ++i)
    {
        int w = c->TextWidth(PartText(i));
        if (IsField(m_parts[i].kind))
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
    case CM_VISIBLECHANGED:
        TCustomControl::WndProc(message);
        // Hidden (an editor whose grid cell scrolled out of view), the field takes its calendar along.
        if (!message.WParam) SetDroppedDown(false);
        return;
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
    // A year shows four digits where two would read as another one: the value typed next may need them.
    UnicodeString widest;
    const pal::DateTimeFields value = pal::DecodeDateTimeFields(m_value);
    for (int i = 0; i < PartCount(); ++i)
    {
        if (m_parts[i].kind != DateTimePartKind::Year)
        {
            widest += PartText(i);
            continue;
        }
        pal::DateTimeFormatPart year;
        year.kind = DateTimePartKind::Year;
        year.letters = 4;
        std::u16string digits;
        pal::AppendDateTimePart(digits, year, value, FormatSettings);
        widest += UnicodeString(digits);
    }
    return kEdges + TextLeft() + measure.Canvas()->TextWidth(widest) + kSpare + ButtonWidth();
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
        UnicodeString shown = PartText(i);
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
