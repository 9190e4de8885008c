#pragma once
// TPictureView: shows a PNG picture shrunk to fit its client area (never enlarged), centred on
// white, with an optional row of overlay buttons in its top-left corner, each with an image, a
// caption shown under it while the mouse is over it, and a click action.

#include <vector>

#include "platform/controls/controls.h"
#include "platform/gfx/image_list.h"
#include "platform/rtl/closure.h"
#include "platform/rtl/stream.h"

class TdxPNGImage;

class TPictureView : public TCustomControl
{
public:
    using TClickAction = Closure<void(TPictureView* view)>;

    struct Button
    {
        TRect rect;
        TRect captionRect;
        int imageIndex = -1;
        TClickAction action;
        UnicodeString caption;
        bool hovered = false;
        bool pressed = false;
        bool enabled = true;
    };

    explicit TPictureView(TComponent* owner);
    ~TPictureView() override;

    // A picture is painted only while the stream is set; the view does not own it.
    TStream* ImageStream() const { return m_imageStream; }
    void SetImageStream(TStream* stream) { m_imageStream = stream; }
    // The view owns the picture: a new one replaces (and deletes) the old.
    TdxPNGImage* Picture() const { return m_picture; }
    void SetPicture(TdxPNGImage* picture);
    // Decodes the stream into a new picture and keeps the stream; damaged data leaves no picture,
    // so only the background is painted.
    void LoadPicture(TStream* stream);

    std::vector<Button>& Buttons() { return m_buttons; }
    TImageList* ButtonImages() const { return m_buttonImages; }
    void SetButtonImages(TImageList* images) { m_buttonImages = images; }
    // Picture pixels per screen pixel; values not above zero are refused.
    double Scale() const { return m_scale; }
    void SetScale(double scale);
    // Fit-to-view: the scale is computed again on every paint.
    bool AutoScale() const { return m_autoScale; }
    void SetAutoScale(bool value) { m_autoScale = value; }
    TColor HoverColor() const { return m_hoverColor; }
    void SetHoverColor(TColor value) { m_hoverColor = value; }
    TColor PressedColor() const { return m_pressedColor; }
    void SetPressedColor(TColor value) { m_pressedColor = value; }
    // Where the picture was last drawn, in client coordinates.
    const TRect& DestinationRect() const { return m_destination; }

    void DrawBackground();
    void DrawImage();
    void CalculateScale();
    // A silver frame around the destination rectangle.
    void DrawBorder();
    void CalcButtonsRects();
    void CalcButtonCaption(Button& button);
    void DrawButtons();
    void DrawButtonBackground(const Button& button);
    void DrawButtonImage(const Button& button);
    void DrawButtonCaption(const Button& button);

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoMouseLeave();

private:
    void InvalidateRect(const TRect& rect);

    TStream* m_imageStream = nullptr;
    TRect m_destination;
    TdxPNGImage* m_picture = nullptr;
    std::vector<Button> m_buttons;
    TImageList* m_buttonImages = nullptr;
    double m_scale = 1.0;
    bool m_autoScale = true;
    TColor m_hoverColor = static_cast<TColor>(0xF0CAA6);
    TColor m_pressedColor = static_cast<TColor>(0xF0CAA6);
};
