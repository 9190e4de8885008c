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

namespace
{

bool IsField(DateTimePartKind kind)
{
    return kind != DateTimePartKind::Literal && kind != DateTimePartKind::WeekDay;
}

bool IsTimeField(DateTimePartKind kind)
{
    return kind >= DateTimePartKind::Hour;
}

bool TakesDigits(DateTimePartKind kind)
{
    return IsField(kind) && kind != DateTimePartKind::AmPm;
}

// Typed values by field: year, month, day, hour, minute, second, millisecond, designator.
int EntryIndex(DateTimePartKind kind)
{
    static constexpr DateTimePartKind kinds[] = {DateTimePartKind::Year,       DateTimePartKind::Month,
                                                 DateTimePartKind::Day,        DateTimePartKind::Hour,
                                                 DateTimePartKind::Minute,     DateTimePartKind::Second,
                                                 DateTimePartKind::Millisecond};
    return static_cast<int>(std::find(std::begin(kinds), std::end(kinds), kind) - std::begin(kinds));
}
constexpr int kDesignator = 7;

// The digits a field holds, and its highest value (the day's up to 31; the month limits it
// separately; the hours of a 12-hour format run from 1 to 12).
int FieldWidth(DateTimePartKind kind)
{
    return kind == DateTimePartKind::Year ? 4 : kind == DateTimePartKind::Millisecond ? 3 : 2;
}

const int kLows[7] = {1, 1, 1, 0, 0, 0, 0};
const int kHighs[7] = {9999, 12, 31, 23, 59, 59, 999};

int FieldHigh(DateTimePartKind kind, bool twelveHour)
{
    return kind == DateTimePartKind::Hour && twelveHour ? 12 : kHighs[std::min(EntryIndex(kind), 6)];
}

void DecodeFields(TDateTime value, int (&f)[7])
{
    const pal::DateTimeFields d = pal::DecodeDateTimeFields(value);
    const int fields[7] = {d.year, d.month, d.day, d.hour, d.minute, d.second, d.millisecond};
    std::copy(std::begin(fields), std::end(fields), f);
}

int ThisCentury()
{
    unsigned short y, m, d;
    DecodeDate(Date(), y, m, d);
    return y / 100 * 100;
}

// A year typed with one or two digits is one of this century.
int TypedYear(int typed, int digits)
{
    return digits <= 2 ? ThisCentury() + typed : typed;
}

// A two-digit year field shows a year of another century with all four digits, so that what the
// field shows types back to the value.
bool ShowsTwoDigits(int letters, int year)
{
    return letters <= 2 && year / 100 * 100 == ThisCentury();
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsNoCase(std::u16string_view text, std::u16string_view start)
{
    if (start.empty() || start.size() > text.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (Lower(text[i]) != Lower(start[i])) return false;
    return true;
}

bool IsDateSeparator(char16_t key)
{
    return key == u'.' || key == u'/' || key == u'-' || key == FormatSettings.DateSeparator;
}

// A full stop separates hours and minutes in many languages' writing.
bool IsTimeSeparator(char16_t key)
{
    return key == u':' || key == u'.' || key == FormatSettings.TimeSeparator;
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

UnicodeString TDateTimePicker::PartText(const Part& part) const
{
    if (part.kind == DateTimePartKind::Literal) return part.text;
    const pal::DateTimeFields value = pal::DecodeDateTimeFields(m_value);
    const int index = EntryIndex(part.kind);
    const int typed = IsField(part.kind) ? m_entry[index] : -1;
    if (part.kind == DateTimePartKind::AmPm)
        return (typed >= 0 ? typed == 1 : value.hour >= 12) ? part.pm : part.am;
    // A typed field shows its digits as typed, also where they make no value yet; names (of days,
    // of months) show the value.
    if (typed >= 0 && (part.kind != DateTimePartKind::Month || part.letters <= 2))
    {
        int width = part.letters == 1 ? 1 : 2, shown = typed;
        if (part.kind == DateTimePartKind::Year)
        {
            shown = TypedYear(typed, m_entryDigits[index]);
            if (ShowsTwoDigits(part.letters, shown))
                shown %= 100;
            else
                width = 4;
        }
        else if (part.kind == DateTimePartKind::Millisecond)
            width = part.letters < 3 ? 1 : 3;
        std::u16string digits;
        for (char c : std::to_string(shown))
            digits += static_cast<char16_t>(c);
        if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), u'0');
        return UnicodeString(digits);
    }
    std::u16string text;
    pal::DateTimeFormatPart p;
    p.kind = part.kind;
    p.letters =
        part.kind == DateTimePartKind::Year && !ShowsTwoDigits(part.letters, value.year) ? 4 : part.letters;
    p.twelveHour = part.twelveHour;
    pal::AppendDateTimePart(text, p, value, FormatSettings);
    return UnicodeString(text);
}

UnicodeString TDateTimePicker::DisplayText() const
{
    UnicodeString text;
    for (const Part& p : m_parts)
        text = text + PartText(p);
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
        f[EntryIndex(part.kind)] = wrap(f[EntryIndex(part.kind)], 0, FieldHigh(part.kind, false));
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
    // Control characters (Enter, Esc, Tab, Backspace) are no typing.
    if (!ValueOn() || key < u' ' || key == 127 || FieldPartIndex(m_part) < 0) return;
    const char16_t typed = key;
    key = 0;
    TypeKey(typed);
}

void TDateTimePicker::TypeKey(char16_t key)
{
    // Right after the date went on to the time, the separators and blanks that close it are its own.
    if (m_afterDate && (key == u' ' || IsDateSeparator(key))) return;
    m_afterDate = false;
    if (m_typedKeys.empty()) m_entryStart = m_value;
    m_typedKeys += key;
    if (key >= u'0' && key <= u'9')
        TypeDigit(key - u'0');
    else if (!TypeDesignator(key) && !TypeSeparator(key) && !StartTimeAt(key))
    {
        // No field takes it: the entry makes no value (never are its digits moved elsewhere).
        m_refused = true;
        Invalidate();
    }
}

void TDateTimePicker::TypeDigit(int digit)
{
    // Digits after the last field are not taken.
    if (m_entryEnded) return;
    // A field of letters takes no digits: they go on to the next field that does.
    int field = m_part;
    while (field < FieldCount() && !TakesDigits(m_parts[FieldPartIndex(field)].kind))
        ++field;
    if (field == FieldCount()) return;
    if (field != m_part) m_typedDigits = 0;
    m_part = field;
    m_fieldEndedByDigits = false;
    const Part& part = m_parts[FieldPartIndex(m_part)];
    const int index = EntryIndex(part.kind);
    m_typed = (m_typedDigits == 0 ? 0 : m_typed * 10) + digit;
    ++m_typedDigits;
    m_entry[index] = m_typed;
    m_entryDigits[index] = m_typedDigits;
    // A field ends at its width, or at a first digit that no second digit could follow. The day is
    // checked against its month only with the value the typed fields make: 31 typed on a November
    // waits for its month.
    const bool digitsOnly = part.kind == DateTimePartKind::Year || part.kind == DateTimePartKind::Millisecond;
    if (m_typedDigits >= FieldWidth(part.kind) ||
        (!digitsOnly && m_typedDigits == 1 && digit * 10 > FieldHigh(part.kind, part.twelveHour)))
        EndTypedField(true);
    ShowTyped();
    if (m_entryEnded) EntryEnded();
}

bool TDateTimePicker::TypeSeparator(char16_t key)
{
    const int index = FieldPartIndex(m_part);
    const bool time = IsTimeField(m_parts[index].kind);
    const auto literalAhead = [&](char16_t c)
    {
        for (int i = index + 1; i < PartCount(); ++i)
            if (m_parts[i].kind == DateTimePartKind::Literal &&
                m_parts[i].text.u16().find(c) != std::u16string::npos)
                return i;
        return -1;
    };
    const bool inFormat = std::any_of(m_parts.begin(), m_parts.end(),
                                      [key](const Part& p) {
                                          return p.kind == DateTimePartKind::Literal &&
                                                 p.text.u16().find(key) != std::u16string::npos;
                                      });
    if (key != u' ' && !inFormat && !(time ? IsTimeSeparator(key) : IsDateSeparator(key))) return false;
    // A blank ends a date whose format has none ahead.
    const bool endsDate = key == u' ' && !time && literalAhead(key) < 0;
    // Right after a field ended by its own digits, the separator typed has nothing left to end.
    if (std::exchange(m_fieldEndedByDigits, false) && !endsDate) return true;
    if (endsDate)
    {
        m_typedDigits = 0;
        // (The blank alone, before anything typed, ends nothing in a date alone.)
        if (m_typedKeys.size() > 1 || m_timeAfterDate) EntryEnded();
        Invalidate();
        return true;
    }
    if (m_entryEnded) return key == u' ';
    if (m_typedDigits > 0)
    {
        EndTypedField(false);
        if (m_entryEnded) EntryEnded();
        return true;
    }
    // Nothing typed in this field yet: the key goes on to the field after the text that holds it.
    const int literal = literalAhead(key);
    if (literal >= 0)
    {
        int field = 0;
        for (int i = 0; i <= literal; ++i)
            field += IsField(m_parts[i].kind);
        if (field < FieldCount()) m_part = field;
        Invalidate();
        return true;
    }
    // A blank with nothing to end is no typing at all.
    return key == u' ';
}

bool TDateTimePicker::TypeDesignator(char16_t key)
{
    const bool letter = (key >= u'a' && key <= u'z') || (key >= u'A' && key <= u'Z') || key > 127;
    int field = -1;
    for (int f = 0; f < FieldCount() && letter; ++f)
        if (m_parts[FieldPartIndex(f)].kind == DateTimePartKind::AmPm) field = f;
    if (field < 0) return false;
    const Part& part = m_parts[FieldPartIndex(field)];
    // More letters of the designator chosen.
    if (field == m_part && !m_designatorTyped.empty())
    {
        const std::u16string more = m_designatorTyped + key;
        if (StartsNoCase((m_entry[kDesignator] == 1 ? part.pm : part.am).u16(), more))
        {
            m_designatorTyped = more;
            return true;
        }
    }
    const int half = HalfOfDay(part, key);
    if (half < 0) return false;
    m_typedDigits = 0;
    m_fieldEndedByDigits = false;
    m_part = field;
    m_entry[kDesignator] = half;
    m_designatorTyped = std::u16string(1, key);
    ShowTyped();
    return true;
}

int TDateTimePicker::HalfOfDay(const Part& designator, char16_t key)
{
    // The first letter of the locale's text before or after noon, else "a" or "p".
    const std::u16string first(1, key);
    if (StartsNoCase(designator.am.u16(), first)) return 0;
    if (StartsNoCase(designator.pm.u16(), first)) return 1;
    return Lower(key) == u'a' ? 0 : Lower(key) == u'p' ? 1 : -1;
}

bool TDateTimePicker::StartTimeAt(char16_t key)
{
    // In a date with a time to follow, after nothing but digits: those were the hours.
    if (!GoesOnToTime()) return false;
    const std::u16string hours = m_typedKeys.substr(0, m_typedKeys.size() - 1);
    if (hours.empty() ||
        !std::all_of(hours.begin(), hours.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const std::vector<Part> time = ReadParts(FormatSettings.LongTimeFormat);
    const auto isHour = [](const Part& p) { return p.kind == DateTimePartKind::Hour; };
    const auto isDesignator = [key](const Part& p)
    { return p.kind == DateTimePartKind::AmPm && HalfOfDay(p, key) >= 0; };
    if (std::none_of(time.begin(), time.end(), isHour) ||
        (!IsTimeSeparator(key) && std::none_of(time.begin(), time.end(), isDesignator)))
        return false;
    // The date shown before the digits were typed as one.
    const TDateTime shown = m_entryStart;
    SetKind(dtkTime);
    m_entryStart = shown;
    m_typedKeys = hours;
    const int hourPart =
        static_cast<int>(std::find_if(m_parts.begin(), m_parts.end(), isHour) - m_parts.begin());
    m_entry[EntryIndex(DateTimePartKind::Hour)] =
        std::stoi(std::string(hours.begin(), hours.end()).substr(0, 2));
    m_entryDigits[EntryIndex(DateTimePartKind::Hour)] = static_cast<int>(std::min<size_t>(hours.size(), 2));
    // Hours of more than two digits make no time.
    m_refused = hours.size() > 2;
    m_part = static_cast<int>(std::count_if(m_parts.begin(), m_parts.begin() + hourPart,
                                            [](const Part& p) { return IsField(p.kind); }));
    EndTypedField(true);
    if (shown.Val != m_value.Val)
    {
        ShowValue(shown);
        Change();
    }
    TypeKey(key);
    ShowTyped();
    return true;
}

void TDateTimePicker::EndTypedField(bool byDigits)
{
    m_typedDigits = 0;
    m_fieldEndedByDigits = byDigits;
    if (m_part < FieldCount() - 1)
        ++m_part;
    else
        m_entryEnded = true;
    Invalidate();
}

void TDateTimePicker::EntryEnded()
{
    m_entryEnded = true;
    TDateTime value;
    // A date that makes none stays, to be refused.
    if (!GoesOnToTime() || !TypedValue(value)) return;
    SetKind(dtkTime);
    m_afterDate = true;
}

bool TDateTimePicker::GoesOnToTime() const
{
    return m_timeAfterDate && m_kind == dtkDate && m_format.IsEmpty();
}

bool TDateTimePicker::TypedValue(TDateTime& value) const
{
    if (m_refused) return false;
    int f[7];
    DecodeFields(m_value, f);
    for (int i = 0; i < 7; ++i)
    {
        if (m_entry[i] < 0) continue;
        f[i] = m_entry[i];
        // A time of day typed means nothing finer than its typed fields: 10:30 is 10:30:00.
        if (i >= 3)
            for (int j = i + 1; j < 7; ++j)
                if (m_entry[j] < 0) f[j] = 0;
    }
    if (m_entry[0] >= 0)
    {
        if (m_entryDigits[0] == 3) return false;
        f[0] = TypedYear(m_entry[0], m_entryDigits[0]);
    }
    // A 12-hour format: its hours 1 to 12 and the designator make the hour. Without its
    // designator, a typed hour reads as the class library reads a time: 12 is noon, 1 to 11 are
    // before it, whatever the value was.
    const Part* hour = PartOfKind(DateTimePartKind::Hour);
    if (hour && hour->twelveHour && m_entry[3] >= 0)
    {
        if (m_entry[3] < 1 || m_entry[3] > 12) return false;
        f[3] = m_entry[3] % 12 + 12 * (m_entry[kDesignator] >= 0 ? m_entry[kDesignator] : m_entry[3] == 12);
    }
    else if (m_entry[kDesignator] >= 0)
        f[3] = f[3] % 12 + 12 * m_entry[kDesignator];
    for (int i = 0; i < 7; ++i)
        if (f[i] < kLows[i] || f[i] > kHighs[i]) return false;
    const auto u = [&f](int i) { return static_cast<unsigned short>(f[i]); };
    if (u(2) > DaysInAMonth(u(0), u(1))) return false;
    value = ComposeDateTime(EncodeDate(u(0), u(1), u(2)), EncodeTime(u(3), u(4), u(5), u(6)));
    return true;
}

void TDateTimePicker::ShowTyped()
{
    TDateTime value;
    if (!TypedValue(value) || value.Val == m_value.Val)
    {
        Invalidate();
        return;
    }
    ShowValue(value);
    Change();
}

bool TDateTimePicker::TypedValueInvalid() const
{
    const bool typing =
        m_refused || std::any_of(std::begin(m_entry), std::end(m_entry), [](int v) { return v >= 0; });
    TDateTime value;
    return typing && !TypedValue(value);
}

void TDateTimePicker::EndEntry()
{
    std::fill(std::begin(m_entry), std::end(m_entry), -1);
    std::fill(std::begin(m_entryDigits), std::end(m_entryDigits), 0);
    m_entryEnded = m_refused = m_afterDate = m_fieldEndedByDigits = false;
    m_typedDigits = 0;
    m_typedKeys.clear();
    m_designatorTyped.clear();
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
        if (IsField(p.kind))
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
