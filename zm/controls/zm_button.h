#pragma once
// ZM_Button: a tile-like button on a panel: a vertical gradient face with bevels, a large image,
// a small corner icon, a check glyph and the caption at the top. Pressing one checks it and
// unchecks every other ZM_Button of the same parent, so a row of them is a group of choices.

#include <memory>

#include "platform/controls/button_face_state.h"
#include "platform/controls/extctrls.h"
#include "platform/gfx/imglist.h"
#include "zm/controls/zm_colors.h"

enum BUTTON_TYPE
{
    bt_BUTTON = 0,
    bt_RADIO_BUTTON = 1
};

enum ALIGN_TYPE
{
    at_TOP = 0,
    at_CENTER = 1,
    at_BOTTOM = 2
};

using TOnMouseEnter = Closure<void(TObject* Sender)>;

class ZM_Button : public TPanel
{
public:
    explicit ZM_Button(TComponent* owner);
    ~ZM_Button() override;
    void Notification(TComponent* component, TOperation operation) override;

    // ImageAlign declares at_CENTER, the value the constructor sets, as its default: declaring
    // at_TOP left a button aligned at the top unwritten, and it came back centred.
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    int ImageIndex() const { return m_imageIndex; }
    void set_img_i(int value);
    int ImageCheckIndex() const { return m_checkIndex; }
    void set_check_i(int value);
    int IconIndex() const { return m_iconIndex; }
    void set_icon_i(int value);
    bool get_enabled() const { return Enabled(); }
    void set_enabled(bool value);
    // The lists are not owned; freeing one clears it here.
    TImageList* ImageList() const { return m_imageList; }
    void set_img_list(TImageList* value);
    TImageList* IconList() const { return m_iconList; }
    void set_icon_list(TImageList* value);
    bool Checked() const { return m_checked; }
    void set_checked(bool value);
    BUTTON_TYPE Type() const { return m_type; }
    void SetType(BUTTON_TYPE value) { m_type = value; }
    ALIGN_TYPE ImageAlign() const { return m_imageAlign; }
    void SetImageAlign(ALIGN_TYPE value) { m_imageAlign = value; }
    ZM_Colors* Colors() const { return m_colors.get(); }
    void change_colors(TObject* sender);

    TOnMouseEnter OnMouseEnter;
    TOnMouseEnter OnMouseLeave;

    bool MouseInside() const { return m_face.Hot(); }
    bool Pressed() const { return m_face.Pressed(); }

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void PaintNow();

    int m_imageIndex = -1;
    int m_checkIndex = -1;
    int m_iconIndex = -1;
    TImageList* m_imageList = nullptr;
    TImageList* m_iconList = nullptr;
    bool m_checked = false;
    BUTTON_TYPE m_type = bt_BUTTON;
    ALIGN_TYPE m_imageAlign = at_CENTER;
    std::unique_ptr<ZM_Colors> m_colors;
    pal::ButtonFaceState m_face;
};
