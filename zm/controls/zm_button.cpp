/*
 * Paints a panel-based button: bevels, a gradient from a ZM_Colors object, an image, a small icon,
 * a radio check mark and a caption. It repaints whenever the colours, an index or its state
 * change. Checking a button unchecks each sibling ZM_Button under the same parent, and a mouse
 * press checks an unchecked button. The image lists are held by pointer and cleared in
 * Notification when freed. The hot and pressed state live in m_face, driven from WndProc and the
 * mouse handlers.
 */
#include "zm/controls/zm_button.h"

#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_window_sizing.h"

ZM_Button::ZM_Button(TComponent* owner) : TPanel(owner), m_colors(std::make_unique<ZM_Colors>())
{
    // Any change to the colour set repaints the button.
    m_colors->OnChange = [this](TObject* sender) { change_colors(sender); };
}

ZM_Button::~ZM_Button() = default;

const pal::PropertyTable& ZM_Button::StaticProperties()
{
    using P = pal::Publish<ZM_Button>;
    using B = ZM_Button;
    // Built once on the first call; it extends the panel's own property table.
    static const pal::PropertyTable table(
        &TCustomPanel::StaticProperties(),
        {
            P::Integer(u"ImageIndex", &B::ImageIndex, &B::set_img_i).Default(-1),
            P::Integer(u"ImageCheckIndex", &B::ImageCheckIndex, &B::set_check_i).Default(-1),
            P::Integer(u"IconIndex", &B::IconIndex, &B::set_icon_i).Default(-1),
            P::Boolean(u"Checked", &B::Checked, &B::set_checked).Default(false),
            P::Enumeration(u"Type", &B::Type, &B::SetType, {u"bt_BUTTON", u"bt_RADIO_BUTTON"})
                .Default(bt_BUTTON),
            P::Enumeration(u"ImageAlign", &B::ImageAlign, &B::SetImageAlign,
                           {u"at_TOP", u"at_CENTER", u"at_BOTTOM"})
                .Default(at_CENTER),
            P::Object(u"Colors", &B::Colors,
                      [](B& b, ZM_Colors* colors)
                      {
                          // The button keeps its own colour object: a given set is copied in,
                          // never adopted.
                          if (colors && colors != b.Colors()) b.Colors()->Assign(colors);
                      }),
        });
    return table;
}

void ZM_Button::set_img_i(int value)
{
    m_imageIndex = value;
    Invalidate();
}

void ZM_Button::set_check_i(int value)
{
    m_checkIndex = value;
    Invalidate();
}

void ZM_Button::set_icon_i(int value)
{
    m_iconIndex = value;
    Invalidate();
}

void ZM_Button::set_enabled(bool value)
{
    SetEnabled(value);
    Invalidate();
}

void ZM_Button::set_img_list(TImageList* value)
{
    if (value == m_imageList) return;
    m_imageList = value;
    // FreeNotification makes Notification clear this pointer when the list is destroyed.
    if (value) value->FreeNotification(this);
}

void ZM_Button::set_icon_list(TImageList* value)
{
    if (value == m_iconList) return;
    m_iconList = value;
    if (value) value->FreeNotification(this);
}

void ZM_Button::Notification(TComponent* component, TOperation operation)
{
    TPanel::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == m_imageList) m_imageList = nullptr;
    if (component == m_iconList) m_iconList = nullptr;
}

void ZM_Button::change_colors(TObject*)
{
    Invalidate();
}

void ZM_Button::set_checked(bool value)
{
    if (value == m_checked) return;
    m_checked = value;
    // Only checking spreads to siblings. A sibling that is already unchecked returns at once, so
    // the recursion ends after one level. This runs for either Type, not just radio buttons.
    if (value && Parent())
    {
        TWinControl* parent = Parent();
        for (int i = 0; i < parent->ControlCount(); ++i)
        {
            auto* other = dynamic_cast<ZM_Button*>(parent->Controls(i));
            if (other && other != this) other->set_checked(false);
        }
    }
    // Paints at once instead of waiting for an invalidate.
    PaintNow();
}

// Paints at once into the window, as the button does when its state changes.
void ZM_Button::PaintNow()
{
    if (!HandleAllocated() || !Visible()) return;
    Repaint();
}

void ZM_Button::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TPanel::MouseDown(button, shift, x, y);
    m_face.SetPressed(true);
    // A press on an unchecked button checks it, which also paints; a checked button just repaints.
    if (m_checked)
        PaintNow();
    else
        set_checked(true);
}

void ZM_Button::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The pressed face is dropped, then the button repaints after the base handling.
    m_face.Release();
    TPanel::MouseUp(button, shift, x, y);
    PaintNow();
}

void ZM_Button::WndProc(TMessage& message)
{
    if (!ComponentState().Contains(csDesigning))
    {
        // TrackMouse reports a change of hot state, and the new state picks OnMouseEnter or
        // OnMouseLeave.
        if (m_face.TrackMouse(message.Msg))
        {
            TOnMouseEnter& handler = m_face.Hot() ? OnMouseEnter : OnMouseLeave;
            if (handler) handler(this);
        }
    }
    if (message.Msg == WM_ERASEBKGND)
    {
        // Background erasing is replaced by a full paint, skipped while is_window_sizing is set;
        // the message never reaches the panel.
        if (!is_window_sizing) Perform(WM_PAINT, message.WParam, 0);
        return;
    }
    TPanel::WndProc(message);
}

void ZM_Button::Paint()
{
    TCanvas* canvas = Canvas();
    const TColor lo = m_colors->get_colors(ZM_Colors::BorderLo);
    const TColor hi = m_colors->get_colors(ZM_Colors::BorderHi);
    TRect r = ClientRect();
    PaintPanelBevels(this, canvas, r, lo, hi);

    TRect t = ClientRect();
    // The gradient fills the area inside the 2-pixel bevel.
    t.Inflate(-2, -2);
    DrawGradient(canvas->Handle(), t, m_colors->get_colors(ZM_Colors::GradientHi),
                 m_colors->get_colors(ZM_Colors::GradientLo));

    if (m_imageList)
    {
        const int x = (Width() - m_imageList->Width()) / 2;
        int y = 0;
        // at_TOP keeps y at 0, and at_BOTTOM leaves a 5-pixel margin below the image.
        if (m_imageAlign == at_CENTER)
            y = (Height() - m_imageList->Height()) / 2;
        else if (m_imageAlign == at_BOTTOM)
            y = Height() - m_imageList->Height() - 5;
        // A disabled button or a negative index shows no image.
        if (Enabled() && m_imageIndex >= 0) m_imageList->Draw(canvas, x, y, m_imageIndex, true);
    }
    if (m_iconList && m_iconIndex != -1)
        m_iconList->Draw(canvas, 15, Height() - 15 - m_iconList->Height(), m_iconIndex, true);
    // The check mark shows only on a checked radio-type button that has an icon list.
    if (m_type == bt_RADIO_BUTTON && m_iconList && m_checked && m_checkIndex >= 0)
        m_iconList->Draw(canvas, 10, 10, m_checkIndex, true);

    if (!Caption().IsEmpty())
    {
        canvas->Font()->Assign(Font());
        // The caption is centred, unclipped, in a strip one text line high at the top of the inner
        // area.
        t.bottom = t.top + canvas->TextHeight(Caption());
        SetBkMode(canvas->Handle(), TRANSPARENT);
        RECT text{t.left, t.top, t.right, t.bottom};
        DrawTextW(canvas->Handle(), Caption().c_str(), -1, &text, DT_CENTER | DT_NOCLIP);
    }
}
