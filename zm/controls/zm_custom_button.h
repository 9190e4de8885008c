#pragma once
// ZM_custom_button: the library's toolbar button. A speed button that draws an image from an
// image list (or its glyph) and an optional caption, can be a thin separator, and can have a
// drop-down part that opens its popup menu, optionally rebuilt from a menu item's children. The
// face is painted by the routines of the button theme installed for it (ZM_ButtonThemeScope).
//
// The image list here is not a component and sends no destruction notice: whoever frees it
// first clears the buttons' reference (setImageList(nullptr)).

#include "platform/controls/buttons.h"
#include "platform/controls/menus.h"

enum ZM_BUTTON_POS
{
    BP_NONE,
    BP_LEFT,
    BP_CENTER,
    BP_RIGHT
};

class ZM_custom_button;
using ZM_ButtonPaintRoutine = Closure<void(ZM_custom_button* button, TCanvas* canvas)>;

// The backgrounds of the normal, hover and pressed states; an empty routine paints nothing.
struct ZM_ButtonTheme
{
    ZM_ButtonPaintRoutine normal, hover, down;
};

class ZM_custom_button : public TSpeedButton
{
public:
    explicit ZM_custom_button(TComponent* owner);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    void setImageList(TCustomImageList* value);
    void setImageIndex(int value);
    void setMenuItem(TMenuItem* value);
    void set_selected(bool value);
    void setSeparator(bool value);
    void setShowCaption(bool value);

    void drawBackground();
    void drawImage();
    void drawCaption();
    // An image from the list, or else the glyph (which always exists).
    bool hasAnyImage() const;
    bool canDrawCaption() const;
    TRect getImageRect();
    TRect getCaptionRect();

    // Read by the paint routines: the pointer is over the drop-down part.
    bool overDropDown = false;

    bool Vertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    bool DownWhenDisabled() const { return m_downWhenDisabled; }
    void SetDownWhenDisabled(bool value) { m_downWhenDisabled = value; }
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int value) { m_dropDownWidth = value; }
    bool WholeBtnDropDown() const { return m_wholeBtnDropDown; }
    void SetWholeBtnDropDown(bool value) { m_wholeBtnDropDown = value; }
    bool Selected() const { return m_selected; }
    ZM_BUTTON_POS Position() const { return m_position; }
    void SetPosition(ZM_BUTTON_POS value) { m_position = value; }
    TCustomImageList* ImageList() const { return m_imageList; }
    TMenuItem* MenuItem() const { return m_menuItem; }
    int ImageIndex() const { return m_imageIndex; }
    bool Separator() const { return m_separator; }
    bool ShowCaption() const { return m_showCaption; }

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void AdjustSize() override;

private:
    // The point lies in the drop-down part (at the bottom when Vertical, else at the right).
    bool InDropDown(int x, int y) const;
    TRect WithoutDropDown(int left) const;
    void CopyMenuItems();
    void OpenDropDown(TMouseButton button, TShiftState shift, int x, int y);

    bool m_vertical = false;
    bool m_downWhenDisabled = true;
    int m_dropDownWidth = 10;
    bool m_wholeBtnDropDown = false;
    bool m_selected = false;
    ZM_BUTTON_POS m_position = BP_NONE;
    TCustomImageList* m_imageList = nullptr;
    TMenuItem* m_menuItem = nullptr;
    int m_imageIndex = -1;
    bool m_separator = false;
    bool m_showCaption = true;
};
