/*
 * Declares the panel, bevel, shape, image, paint box, splitter and timer classes; each keeps its
 * settings in fields that its inline getters return. TCustomPanel, TBevel, TShape, TImage and
 * TSplitter pair most getters with a setter defined elsewhere, while the simplest setters
 * (SetFullRepaint, SetLocked, SetAutoSnap, SetResizeStyle) only store the value. TShape and TImage
 * own their pen, brush and picture through unique_ptr, and their setters copy into those objects
 * with Assign, so the objects never change identity. TSplitter keeps the state of one drag (the
 * control being resized, sizes, the line-drawing DC and the borrowed key handler) in private
 * fields that exist between MouseDown and StopSizing. TTimer holds a window handle and a static
 * window procedure.
 */
#pragma once
// The class library's ExtCtrls unit: panels, bevels, shapes, images, paint boxes, splitters and
// timers.

#include "platform/controls/controls.h"

// ---- Panels ------------------------------------------------------------------------------------

typedef TBevelCut TPanelBevel;

class TCustomPanel : public TCustomControl
{
public:
    explicit TCustomPanel(TComponent* owner);
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TVerticalAlignment VerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment value);
    bool FullRepaint() const { return m_fullRepaint; }
    // Only stores the flag; nothing is repainted or recreated here.
    void SetFullRepaint(bool value) { m_fullRepaint = value; }
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool Locked() const { return m_locked; }
    // Only stores the flag, with no repaint or other side effect.
    void SetLocked(bool value) { m_locked = value; }
    // Border width, bevels and the window border taken off the client area.
    void AdjustClientRect(TRect& rect) override;
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void CreateParams(TCreateParams& params) override;

    // Defaults: caption centred both ways, full repaint on, caption shown, no border, not locked.
    TAlignment m_alignment = taCenter;
    TVerticalAlignment m_verticalAlignment = taVerticalCenter;
    bool m_fullRepaint = true;
    bool m_showCaption = true;
    TBorderStyle m_borderStyle = bsNone;
    bool m_locked = false;
};

class TPanel : public TCustomPanel
{
public:
    explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

// ---- Bevel, shape, image, paint box ------------------------------------------------------------

enum TBevelStyle
{
    bsLowered,
    bsRaised
};
enum TBevelShape
{
    bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer
};

class TBevel : public TGraphicControl
{
public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle value);

protected:
    void Paint() override;

private:
    // A new bevel draws a lowered box until the shape or style is changed.
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
};

enum TShapeType
{
    stRectangle,
    stSquare,
    stRoundRect,
    stRoundSquare,
    stEllipse,
    stCircle
};

class TShape : public TGraphicControl
{
public:
    explicit TShape(TComponent* owner);
    ~TShape() override;
    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType value);
    // The pen stays owned by the shape; callers must not free the returned pointer.
    TPen* Pen() const { return m_pen.get(); }
    // Copies the settings of value into the pen the shape already owns; the object that Pen()
    // returns stays the same, so pointers taken earlier remain valid.
    void SetPen(TPen* value) { m_pen->Assign(value); }
    TBrush* Brush() const { return m_brush.get(); }
    // Same as SetPen: the owned brush is kept and only takes over value's settings.
    void SetBrush(TBrush* value) { m_brush->Assign(value); }

protected:
    void Paint() override;

private:
    // Takes a TObject* sender so it can serve as a notify handler; it ignores the sender and only
    // invalidates the control.
    void StyleChanged(TObject*) { Invalidate(); }
    TShapeType m_shape = stRectangle;
    std::unique_ptr<TPen> m_pen;
    std::unique_ptr<TBrush> m_brush;
};

class TImage : public TGraphicControl
{
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    // The picture stays owned by the image; the pointer is valid for the image's lifetime.
    TPicture* Picture() const { return m_picture.get(); }
    // Copies value into the picture the image owns rather than taking value over; the caller keeps
    // ownership of value.
    void SetPicture(TPicture* value) { m_picture->Assign(value); }
    // The canvas of the picture's bitmap (made when the picture is empty).
    TCanvas* Canvas();
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);

protected:
    void Paint() override;
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    TRect DestRect();

private:
    void PictureChanged(TObject* sender);
    // Owned picture, set up by the constructor defined elsewhere.
    std::unique_ptr<TPicture> m_picture;
    // All four drawing options start off.
    bool m_center = false;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_transparent = false;
};

class TPaintBox : public TGraphicControl
{
public:
    explicit TPaintBox(TComponent* owner);
    // A public field, assigned directly.
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

// ---- Splitter ----------------------------------------------------------------------------------

enum TResizeStyle
{
    rsNone,
    rsLine,
    rsUpdate,
    rsPattern
};

using TCanResizeSplitterEvent = Closure<void(TObject* sender, int& newSize, bool& accept)>;

// A bar between an aligned control and the rest: dragging it resizes the control aligned on the
// same side just before it (the one it touches), keeping MinSize for that control and for the
// space that remains.
class TSplitter : public TGraphicControl
{
public:
    explicit TSplitter(TComponent* owner);
    ~TSplitter() override;
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    bool AutoSnap() const { return m_autoSnap; }
    void SetAutoSnap(bool value) { m_autoSnap = value; }
    bool Beveled() const { return m_beveled; }
    void SetBeveled(bool value);
    int MinSize() const { return m_minSize; }
    void SetMinSize(int value);
    TResizeStyle ResizeStyle() const { return m_resizeStyle; }
    void SetResizeStyle(TResizeStyle value) { m_resizeStyle = value; }
    // The control being resized during a drag (null otherwise).
    TControl* ResizeControl() const { return m_control; }

    TCanResizeSplitterEvent OnCanResize;
    TNotifyEvent OnMoved;
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    using TGraphicControl::CanResize;
    virtual bool CanResize(int& newSize);
    virtual bool DoCanResize(int& newSize);
    virtual void StopSizing();
    TControl* FindControl();
    void RequestAlign() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // During a drag the focused control's key handler is the splitter's: Esc ends the drag, other
    // keys go on to the control's own handler.
    void FocusKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void ReturnKeyHandler();
    void CalcSplitSize(int x, int y, int& newSize, int& split);
    void UpdateControlSize();
    void DrawLine();
    void AllocateLineDC();
    void ReleaseLineDC();

    // Set only while a drag is under way and null otherwise, as ResizeControl reports.
    TControl* m_control = nullptr;
    TPoint m_downPos;
    // The smallest size, 30 by default, kept for the resized control and for the space left over.
    int m_minSize = 30;
    int m_maxSize = 0;
    int m_newSize = 0;
    int m_oldSize = -1;
    int m_split = 0;
    // AutoSnap starts on and the bevel off; the default resize style is rsPattern.
    bool m_autoSnap = true;
    bool m_beveled = false;
    TResizeStyle m_resizeStyle = rsPattern;
    bool m_lineVisible = false;
    // Device context, window and brushes for DrawLine; they are set up by AllocateLineDC and given
    // back by ReleaseLineDC.
    HDC m_lineDC = nullptr;
    HWND m_lineWindow = nullptr;
    HBRUSH m_brush = nullptr;
    HBRUSH m_prevBrush = nullptr;
    // The control whose key handler FocusKeyDown stands in for during a drag, and that control's
    // own handler, which receives the keys FocusKeyDown does not consume.
    TWinControl* m_keyControl = nullptr;
    TKeyEvent m_keyControlHandler;
};

// ---- Timer -------------------------------------------------------------------------------------

// OnTimer every Interval milliseconds of the window system's clock while Enabled.
class TTimer : public TComponent
{
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    unsigned Interval() const { return m_interval; }
    void SetInterval(unsigned value);
    // Returns a copy of the stored handler.
    TNotifyEvent OnTimer() const { return m_onTimer; }
    // A setter rather than a public field, unlike the events of the other classes here.
    void SetOnTimer(const TNotifyEvent& value);

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    // Static, so that it fits the CALLBACK signature the window system calls with no object.
    static LRESULT CALLBACK TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // A new timer starts enabled with a 1000 ms interval.
    bool m_enabled = true;
    unsigned m_interval = 1000;
    TNotifyEvent m_onTimer;
    // Window that receives the timer messages, together with a flag that records whether the timer
    // is running.
    HWND m_window = nullptr;
    bool m_running = false;
};
