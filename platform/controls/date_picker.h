#pragma once
// The class library's date and time picker (ComCtrls unit), painted by the control itself: the
// value shown in fields (day, month, year, hour, minute, second) of which one is selected, an
// optional check box before them, and for dates a drop-down month calendar shown over the form
// while dropped, or an up-down spin button (times always have one) that steps the selected field.

#include "platform/controls/combo_box.h"
#include "platform/rtl/date_time.h"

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
    // The width that shows the whole value beside the button, in the control's font (our own
    // addition, for pickers placed over a grid cell).
    int FullTextWidth();
    bool ShowCheckbox() const { return m_showCheckbox; }
    void SetShowCheckbox(bool value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool DroppedDown() const { return m_calendar != nullptr; }
    void SetDroppedDown(bool value);
    // The selected field (0 = the first field of the format) and the fields' count.
    int SelectedPart() const { return m_part; }
    void SetSelectedPart(int value);
    int PartCount() const { return static_cast<int>(m_parts.size()); }
    // While OnChange runs: the change is a digit that typed the format's last field to its end, so
    // the whole value has been typed (our own addition, for an editor that goes on from the date to
    // the time of day only once the date is whole).
    bool LastFieldTyped() const { return m_lastFieldTyped; }
    // What was typed since the user last chose a field makes no value: a day beyond its month, a
    // field beyond its range, a year of three digits, or more typed than the format holds. The
    // fields show it as typed while the value stays the last one typed whole; leaving the picker
    // shows the value again (our own addition, for an editor that then keeps its old value and
    // says so; it reads this in OnExit).
    bool TypedValueInvalid() const;
    // The text shown (the value under the format).
    UnicodeString DisplayText() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

    void WndProc(TMessage& message) override;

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
    struct Part
    {
        char16_t letter;    // d m y h n s; 0 for literal text
        UnicodeString text; // the format token or the literal
    };
    void ParseFormat();
    UnicodeString EffectiveFormat() const;
    UnicodeString PartText(const Part& part) const;
    // Sets one field, keeping the others (the day is clamped to the month); OnChange on a change.
    void SetField(char16_t letter, int value);
    // Typing: a digit into the selected field, the end of that field (its width reached, a digit
    // no second one could follow, or a separator), the value the typed fields make with the others
    // (false: none), and the end of the whole entry (a field chosen, the value set, the picker left).
    void TypeDigit(char16_t letter, int digit);
    void EndTypedField();
    bool TypedValue(TDateTime& value) const;
    void EndEntry();
    // The value shown and told, without ending the entry.
    void ShowValue(TDateTime value);
    int Field(char16_t letter) const;
    void StepPart(int delta);
    int FieldPartIndex(int n) const;
    int FieldCount() const;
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
    int m_typed = 0;
    int m_typedDigits = 0;
    bool m_lastFieldTyped = false;
    // The entry being typed: each field's typed value (-1: not typed) and digit count, by field
    // index (year, month, day, hour, minute, second); whether its last field has ended, and whether
    // more was typed after that.
    int m_entry[6] = {-1, -1, -1, -1, -1, -1};
    int m_entryDigits[6] = {};
    bool m_entryEnded = false;
    bool m_overtyped = false;
    int m_fieldHeight = 15;
    TDTDateMode m_dateMode = dmComboBox;
    bool m_showCheckbox = false;
    bool m_checked = true;
    int m_spinPressed = 0; // 1: the upper half held, -1: the lower half
    TPickerCalendar* m_calendar = nullptr;
};
