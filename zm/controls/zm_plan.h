/*
 * TPlan combines a windowed control, the TPlanCore whose window hooks it implements, and the
 * TColumnsOwner that measures text for its TColumns. The owner's data reaches it only through the
 * Closure events declared below. The properties hold appearance only: colors, columns, popup
 * menus, image lists and the settings of the date axis. Mouse handling is a state machine kept in
 * m_mouseState. The private press and move steps split each gesture into its parts, and the fields
 * near the end carry a gesture's progress from one call to the next.
 */
#pragma once
// ZM::TPlan: a Gantt-style plan chart. The left part is a grid of columns with a header, the right
// part a time axis with a two-band calendar header; every visible node of a tree is a row with its
// works, and links are drawn between works. The chart holds no data of its own: it asks its owner
// through events which nodes are shown, what each cell says and which works and links exist.
// Painting goes to a back buffer that only grows; WM_PAINT copies the damaged part from it.

#include <memory>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/date_picker.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "zm/base/smp_node_ex.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_plan_core.h"
#include "zm/controls/zm_plan_hint.h"

namespace ZM
{

// Members of TOptions; m_options starts holding both of them.
enum TOption
{
    opDrawWorks,
    opDrawLinks
};
using TOptions = Set<TOption, opDrawWorks, opDrawLinks>;

using TCellSetDataEvent = Closure<void(TObject* sender, TCell& cell)>;
using TGetWorksEvent = Closure<void(TObject* sender, TRow* row)>;
using TGetLinksEvent = Closure<void(TObject* sender, TLinks& links)>;
using TGetNodeVisibleEvent = Closure<void(TObject* sender, Smp_Node_Ex* node, bool& visible)>;
using TSetLinkEvent =
    Closure<void(TObject* sender, TWork* fromWork, TLinkType fromType, TWork* toWork, TLinkType toType)>;
using TMoveWorkEvent = Closure<void(TObject* sender, TWork* work, int days)>;
using TSelectWorkEvent = Closure<bool(TObject* sender, TWork* work)>;
using TSelectCellEvent = Closure<bool(TObject* sender, TRow* row, TColumn* column)>;
using TCanSortColEvent = Closure<bool(TObject* sender, int day)>;
using TTreeSignEvent = Closure<void(TObject* sender, Smp_Node_Ex* node)>;
using TEditorExit = Closure<bool(TObject* sender, TRow* row, TColumn* column, TEditorValue& value)>;
using TDrawBackgroundEvent = Closure<void(TObject* sender, TCanvas* canvas, TRect& rect, TCell& cell)>;

// The three bases split the work. The control supplies the window and its messages. TPlanCore
// supplies the chart logic, which calls back through the overrides listed under invalidation.
// TColumnsOwner supplies the TextWidth that TColumn::UpdateWidth uses to size a column from its
// mask and caption.
class TPlan : public TCustomControl, public TPlanCore, public TColumnsOwner
{
public:
    // Slots of the popup menus; the values 0 to 4 index the five entries of m_popups, which
    // getPopup and setPopup guard.
    enum TPopupEnum
    {
        peWork = 0,
        peLink = 1,
        pePlan = 2,
        peDays = 3,
        peGrid = 4
    };
    // The mouse states of the interaction.
    enum TMouseState
    {
        msIdle = 0,
        msLink = 1,
        msMoveWork = 2,
        msResizeColumn = 3,
        msMoveColumn = 4,
        msHeaderHint = 5,
        msDragDays = 6
    };

    explicit TPlan(TComponent* owner);
    ~TPlan() override;
    void BeforeDestruction() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // ---- Properties
    ZM_Colors* Colors() const { return m_colorsObject.get(); }
    void setColors(ZM_Colors* value);
    TColumns* Columns() const { return m_columnsObject.get(); }
    void setColumns(TColumns* value);
    TOptions Options() const { return m_options; }
    void setOptions(TOptions value);
    // An index outside 0 to 4 gives null instead of reading past m_popups, so a TPopupEnum cast
    // from any int is accepted.
    TPopupMenu* getPopup(int index) const { return index >= 0 && index < 5 ? m_popups[index] : nullptr; }
    void setPopup(int index, TPopupMenu* menu);
    TCustomImageList* Images() const { return m_images; }
    void setImages(TCustomImageList* value);
    TCustomImageList* CheckImages() const { return m_checkImages; }
    void setCheckImages(TCustomImageList* value);
    // LinkImage 0, PinImage 1, CheckedImage 2, UnCheckedImage 3, DeadlineImage 4.
    int getImageIndex(int index) const { return index >= 0 && index < 5 ? m_imageIndexes[index] : -1; }
    void setImageIndex(int index, int value);

    TCellSetDataEvent OnCellSetData;
    TGetWorksEvent OnGetWorks;
    TGetLinksEvent OnGetLinks;
    TGetNodeVisibleEvent OnGetNodeVisible;
    TSetLinkEvent OnSetLink;
    TMoveWorkEvent OnMoveWork;
    TSelectWorkEvent OnSelectWork;
    TSelectCellEvent OnSelectCell;
    TCanSortColEvent OnWorkingDay;
    TTreeSignEvent OnTreeSign;
    TEditorExit OnEditorExit;
    TDrawBackgroundEvent OnDrawBackground;

    TDateTime StartDate() const { return m_startDate; }
    void setStartDate(const TDateTime& value);
    bool WithoutDate() const { return m_withoutDate; }
    void setWithoutDate(bool value);
    UnicodeString DateFormat() const { return m_dateFormat; }
    void setDateFormat(const UnicodeString& value);
    void SetDateLabels(const TDateTime& first, const TDateTime& second);
    // A reference to the plan's own vector rather than a copy: it sees later changes and must not
    // be kept beyond the plan's life.
    const std::vector<TDateLabel>& DateLabels() const { return m_dateLabels; }

    int billingBegin = 5;
    int billingEnd = 15;
    TColor billingColor = static_cast<TColor>(0x4FD091);
    bool showBillingPeriod = false;
    bool readOnly = false;
    // The wheel scrolls the rows instead of moving the selection.
    static bool useWinScrolling;

    // ---- Building
    // Stores the layout key and loads the column layout stored under it.
    bool Init(const UnicodeString& layoutKey);
    void setRoot(Smp_Node_Ex* root);
    Smp_Node_Ex* getRoot() const { return m_root; }
    // Calls setRoot with the root it already holds, so whatever setRoot rebuilds is rebuilt while
    // the tree stays the same; with no root it passes null again.
    void ForceRedraw() { setRoot(m_root); }
    void Zoom();

    // ---- Lookups
    Smp_Node_Ex* getNode(int index) const;
    TRow* GetRow(int y);
    TColumn* GetCol(int x);
    bool CellRect(int column, int row, TRect& rect);
    void IterateVisibleRows(const Closure<void(TRow*)>& visit);
    UnicodeString DayName(int day) const;
    UnicodeString WeekName(int day) const;
    UnicodeString MonthName(int day) const;
    UnicodeString QuarterName(int day) const;
    UnicodeString DayNumber(int day) const;
    bool IsWorkingDay(int day);
    // The measure TColumn::UpdateWidth asks for, through TColumnsOwner, when it sizes a column
    // from its mask and caption.
    int TextWidth(const UnicodeString& text) override;

    // ---- Selection
    bool SelectCell(TRow* row, TColumn* column);
    bool SelectWork(TWork* work);
    void SelectRow(int index);
    void SelectPrevRow(int count);
    void SelectNextRow(int count);
    // Gives -1 until a day is selected, because m_selectedDay starts there.
    int SelectedDay() const { return m_selectedDay; }

    // ---- Popups, editors, hints, timer
    void Popup(TPopupEnum popup, int x, int y, bool invalidate);
    void ShowEditor(TRow* row, TColumn* column, WideChar key);
    // Accepted, a date typed that makes none closes the editor storing nothing, and says so.
    void HideEditor(bool accept);
    // Whatever m_activeEditor points at; it is null before any editor has been shown.
    TWinControl* ActiveEditor() const { return m_activeEditor; }
    void ActivateHint(TColumn* column, TRow* row);
    void ReleaseHint();
    THint* HintWindow() const { return m_hint; }
    void createTimer(int interval, int code, bool vertical);
    void deleteTimer();
    void onTimer(TObject* sender);
    TTimer* AutoScrollTimer() const { return m_timer; }

    // ---- Painting
    void Draw(const TRect& rect);
    void DrawDynamicState(HDC dc);
    int MouseState() const { return m_mouseState; }

    // ---- Invalidation and the window hooks of the core
    void InvalidatePlanRect(const TRect& rect) override;
    void SetPlanScroll(int bar, int min, int max, int page, int position) override;
    int GetPlanScrollPos(int bar, bool track) override;
    void HidePlanHint() override;
    TSize LinkImageSize() const override;
    // The core gets the same image lists that the Images and CheckImages properties hold.
    TCustomImageList* ColumnImages() const override { return m_images; }
    TCustomImageList* ColumnCheckImages() const override { return m_checkImages; }
    // Any change to the columns repaints the whole control, not only the grid part.
    void InvalidateColumns() override { Invalidate(); }
    void Invalidate() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;

private:
    void onColorsChange(TObject* sender);
    void RepaintAll();
    void PaintMessage(TMessage& message);
    void NcPaint();
    void MouseWheel(int delta);

    // Drawing of the back buffer.
    void DrawHeader(TCanvas* canvas);
    void DrawColumn(TCanvas* canvas, const TRect& rect, const UnicodeString& caption);
    void DrawHeaderText(TCanvas* canvas, const TRect& rect, const UnicodeString& text);
    void DrawRow(TCanvas* canvas, TRow* row);
    void DrawCell(TCanvas* canvas, TCell& cell);
    void DrawGanttBackground(TCanvas* canvas);
    void DrawWeekHeader(TCanvas* canvas, const TRect& r);
    void DrawMonthHeader(TCanvas* canvas, const TRect& r);
    void DrawQuarterHeader(TCanvas* canvas, const TRect& r);
    void DrawHint(TCanvas* canvas);
    void DrawDateLine(TCanvas* canvas, int day, TColor color);
    void DrawBillingPeriod(TCanvas* canvas, int begin, int end, TColor color);
    void DrawSelectedDay(TCanvas* canvas);
    void DrawWorks(TCanvas* canvas, TRow* row);
    void DrawWork(TCanvas* canvas, const TWork& work);
    TColor getProperWorkColor(const TWork& work, int day);
    void DrawHandles(TCanvas* canvas);
    void DrawLinks(TCanvas* canvas);
    void DrawLink(TCanvas* canvas, const TLink* link);
    void DrawArrow(TCanvas* canvas, int type, const TLink* link, TPoint p1, TPoint p2, int tx, int o);
    void DrawWorkingDaysLine(TCanvas* canvas, int x, int y, const TLink* link);
    int WeekdayIndex(int day) const;
    bool IsFirstOfMonth(int day) const;
    bool IsFirstOfQuarter(int day) const;

    // Interaction helpers.
    void DeselectWork();
    void ScrollToRow(int target);
    void ScrollToDay(int target);
    TPoint ScreenPoint(int x, int y);
    void UpdateLinkDay(int x, int y, bool snap);
    TRect LinkElbowRect() const;
    // The steps of a press.
    void StartPress(int x, int y);
    bool PressLinkButton(int x, int y);
    bool StartColumnResize(TColumn* col, int x);
    bool PressOffRows(TColumn* col, int x, int y);
    bool PressRow(TMouseButton button, TRow* row, TColumn* col, int x, int y, TWork*& w);
    bool TreeSignHit(TRow* row, TColumn* col, int x) const;
    void RowPopup(TColumn* col, TWork* w, int x, int y);
    bool GrabWork(TRow* row, int x, int y, bool changed);
    void StartWorkMove(TRow* row, int x);
    void StartLink(TRow* row, int handle, TWork* work, int x, int y);
    // The steps of a mouse move, by gesture.
    void IdleMouseMove(TShiftState shift, TColumn* col, TRow* row, int x, int y);
    void StartColumnMove();
    void TrackLink(int x, int y);
    void TrackWorkMove(int x);
    void TrackColumnMove(TColumn* col);
    void TrackHeaderHint(int x, int y);
    // Places shared by presses and moves.
    bool InDayBand(int y) const;
    bool OnColumnButton(int x, int y) const;
    int DaysTo(int px) const;
    void editorKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void editorKeyPress(TObject* sender, WideChar& key);
    void dateCloseUp(TObject* sender);
    void TellDateRefused();
    // The cell's data from OnCellSetData, with the text of a date given without one.
    void CellSetData(TCell& cell);
    TCell FilledCell(TRow* row, TColumn* column);

    // The plan owns its colors and columns; Colors() and Columns() return raw pointers that are
    // valid no longer than the plan itself.
    std::unique_ptr<ZM_Colors> m_colorsObject;
    std::unique_ptr<TColumns> m_columnsObject;
    TOptions m_options{opDrawWorks, opDrawLinks};
    // Menus and image lists are only pointed to here, not owned, so the plan never frees them.
    TPopupMenu* m_popups[5] = {};
    TCustomImageList* m_images = nullptr;
    TCustomImageList* m_checkImages = nullptr;
    // Every slot starts at -1, the same value getImageIndex returns for an index outside 0 to 4.
    int m_imageIndexes[5] = {-1, -1, -1, -1, -1};
    TDateTime m_startDate;
    bool m_withoutDate = true;
    UnicodeString m_dateFormat = u"DD MMM YYYY";
    std::vector<TDateLabel> m_dateLabels;
    UnicodeString m_layoutKey;
    Smp_Node_Ex* m_root = nullptr;
    int m_selectedDay = -1;
    bool m_pin = false;

    std::unique_ptr<TBitmap> m_buffer;
    bool m_updating = false;
    TColor m_headerHi = clBtnFace;
    TColor m_headerLo = clBtnFace;
    TColor m_lineColor = clBtnFace;
    TColor m_darkLineColor = clBtnFace;
    TRect m_columnButton;
    bool m_columnButtonPressed = false;
    THint* m_hint = nullptr;

    // Mouse state.
    int m_mouseState = msIdle;
    TPoint m_press;
    TPoint m_mouse;
    int m_linkHandle = 0;
    int m_linkStartRow = 0, m_linkStartDay = 0, m_linkRow = 0, m_linkDay = 0;
    bool m_snapped = false;
    int m_grabOffset = 0, m_leftOffset = 0, m_dayShift = 0;
    TColumn* m_resizeColumn = nullptr;
    int m_resizeLine = 0, m_resizeOffset = 0;
    TColumn* m_moveColumn = nullptr;
    TColumn* m_targetColumn = nullptr;
    int m_insertLine = 0;
    int m_hintDay = 0;
    UnicodeString m_hintText;
    TColor m_hintColor = clWhite;
    int m_dragFirst = 0, m_dragX = 0;
    bool m_headerPressed = false;
    // A plain pointer that AutoScrollTimer() hands out unchanged; it is null at start.
    TTimer* m_timer = nullptr;
    int m_timerCode = 0;
    bool m_timerVertical = false;
    int m_wheelRest = 0;

    // Editors.
    TEdit* m_textEdit = nullptr;
    TEdit* m_numberEdit = nullptr;
    TDateTimePicker* m_datePicker = nullptr;
    TWinControl* m_activeEditor = nullptr;
    TEditorValue m_editorValue;

    // Hint state.
    TRow* m_hintRow = nullptr;
    TColumn* m_hintColumn = nullptr;
    bool m_hintShown = false;
};

} // namespace ZM
