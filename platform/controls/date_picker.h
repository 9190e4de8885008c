#pragma once
// The class library's date and time picker (ComCtrls unit), painted by the control itself: the
// value shown in fields (day, month, year, hour, minute, second, the AM/PM designator) of which one
// is selected, an optional check box before them, and for dates a drop-down month calendar shown
// over the form while dropped (kept by the keys as the system's month calendar is), or an up-down
// spin button (times always have one) that steps the selected field.

#include "platform/controls/combo_box.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/date_time_entry.h"
#include "platform/rtl/date_time_format.h"

#include <string>
#include <vector>

enum TDateTimeKind
{
    dtkDate,
    dtkTime
};

// Dates with a drop-down calendar or with an up-down spin button (times always spin).
enum TDTDateMode
{
    dmComboBox,
    dmUpDown
};

class TPickerCalendar;

class TDateTimePicker : public TCustomControl
{
public:
    explicit TDateTimePicker(TComponent* owner);
    ~TDateTimePicker() override;

    TDateTime DateTime() const { return m_value; }
    void SetDateTime(TDateTime value);
    TDateTime Date() const;
    void SetDate(TDateTime value);
    TDateTime Time() const;
    void SetTime(TDateTime value);
    TDateTimeKind Kind() const { return m_kind; }
    void SetKind(TDateTimeKind value);
    // Empty: the short date format (dates) or the long time format (times) of FormatSettings.
    UnicodeString Format() const { return m_format; }
    void SetFormat(const UnicodeString& value);
    TDTDateMode DateMode() const { return m_dateMode; }
    void SetDateMode(TDTDateMode value);
    // A check box before the value; unchecked, the value is shown grey and cannot be changed
    // (Space or a click toggles it, choosing a day in the calendar checks it).
    // The width that shows the whole value beside the button, in the control's font, its year with
    // four digits (our own addition, for pickers placed over a grid cell).
    int FullTextWidth();
    bool ShowCheckbox() const { return m_showCheckbox; }
    void SetShowCheckbox(bool value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    // The calendar follows the field when the field moves, and closes when it hides.
    bool DroppedDown() const { return m_calendar != nullptr; }
    void SetDroppedDown(bool value);
    // The selected field (0 = the first field of the format) and the fields' count.
    int SelectedPart() const { return m_part; }
    void SetSelectedPart(int value);
    int PartCount() const { return static_cast<int>(m_parts.size()); }
    // Typing goes on from the date to the time of day (our own addition, for an editor of both in
    // one field, under the format settings' formats): what is typed is read as a date with its
    // time to follow, the date typed shown until a field of the time is typed, then the time's
    // fields; Right past the date's last field goes on to the time, and a date picked in the
    // calendar goes on with it too. A time typed alone keeps the date shown.
    bool TimeAfterDate() const { return m_timeAfterDate; }
    void SetTimeAfterDate(bool value) { m_timeAfterDate = value; }
    // What was typed since the user last chose a field makes no value (our own addition, for an
    // editor that then keeps its old value and says so; it reads this in OnExit). The keys typed
    // are one text, read whole on every key by the reader of the format that shows the value
    // (pal::ReadDateTimeEntry): the fields show what it would store, or the numbers as typed
    // where it makes none, the value then being the one the entry started with (so a caller that
    // does not ask this never takes a half-read value); leaving the picker shows the value again.
    // Backspace takes back the last key.
    bool TypedValueInvalid() const;
    // Whether what makes no value is the time of day (else the date).
    bool TypedTimeInvalid() const;
    // Keys of an entry are typed and not all taken back (our own addition).
    bool Typing() const { return !m_typedKeys.empty(); }
    // The text shown (the value under the format).
    UnicodeString DisplayText() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

    void WndProc(TMessage& message) override;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    friend class TPickerCalendar;
    void Paint() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoExit() override;
    virtual void Change();
    // The text shown; a text set is read as a date (dtkDate) or a time under the format settings.
    UnicodeString GetText() const override { return DisplayText(); }
    void SetTextInternal(const UnicodeString& value) override;

private:
    // A field of the format (pal::ReadDateTimeFormat reads it for showing and typing alike) or its
    // literal text; week days are shown, never typed.
    struct Part
    {
        pal::DateTimePartKind kind = pal::DateTimePartKind::Literal;
        int letters = 0;
        bool twelveHour = false;
        UnicodeString text, am, pm;
    };
    static std::vector<Part> ReadParts(const UnicodeString& format);
    void ParseFormat();
    // The kind shown and its fields, without ending the entry.
    void ShowKind(TDateTimeKind kind);
    UnicodeString EffectiveFormat() const;
    UnicodeString PartText(int index) const;
    // Typing: a key added to the entry's text, the last one taken back; the text read whole.
    void TypeKey(char16_t key);
    void TakeBackKey();
    void ReadTyped();
    // The entry's field shown by a field of the kind shown.
    int EntryField(int field) const;
    // A date of the format settings' short format, with its time to follow.
    bool GoesOnToTime() const;
    // The end of the whole entry (a field chosen, the value set, the picker left).
    void EndEntry();
    // The value shown and told, without ending the entry.
    void ShowValue(TDateTime value);
    // A day of the calendar picked: the date set and told, the calendar closed.
    void PickDay(TDateTime day);
    void StepPart(int delta);
    int FieldPartIndex(int n) const;
    int FieldCount() const;
    const Part* PartOfKind(pal::DateTimePartKind kind) const;
    // The drop-down button's or the spin button's width.
    int ButtonWidth() const;
    bool HasSpin() const { return m_kind == dtkTime || m_dateMode == dmUpDown; }
    TRect CheckboxRect();
    // Where the first field's text starts.
    int TextLeft() const { return 4 + (m_showCheckbox ? 13 + 4 : 0); }
    // Without the check box the value is always on.
    bool ValueOn() const { return !m_showCheckbox || m_checked; }
    // The user's toggle: OnChange.
    void ToggleChecked();
    // The spin button let go: no more repeats.
    void StopSpin();
    static constexpr UINT_PTR kSpinTimer = 1;
    static constexpr UINT kSpinFirstRepeat = 400; // ms until a held spin repeats
    static constexpr UINT kSpinRepeat = 50;
    TDateTime m_value;
    TDateTimeKind m_kind = dtkDate;
    UnicodeString m_format;
    std::vector<Part> m_parts;
    int m_part = 0; // among the fields (literals not counted)
    bool m_timeAfterDate = false;
    // The entry being typed: its keys, the value and the kind shown when its first key came, its
    // formats (a date with its time to follow, or the kind's own), the field it started in, how
    // many of its fields are the date's, and what the text reads as.
    std::u16string m_typedKeys;
    TDateTime m_entryStart;
    TDateTimeKind m_entryKind = dtkDate;
    pal::DateTimeEntryFormat m_entryFormat;
    int m_entryFrom = 0;
    int m_entryDateFields = 0;
    pal::DateTimeEntry m_read;
    int m_fieldHeight = 15;
    TDTDateMode m_dateMode = dmComboBox;
    bool m_showCheckbox = false;
    bool m_checked = true;
    int m_spinPressed = 0; // 1: the upper half held, -1: the lower half
    TPickerCalendar* m_calendar = nullptr;
};
