#pragma once
// One button of the viewer's ribbon as a person sees it: large (its big icon over the caption) or
// small (its small icon before the caption), with a drop-down arrow where it holds items. A button
// that only holds items opens them wherever it is clicked; a split button runs its command in its
// upper (large) or left (small) part and opens its items from the arrow part. The icon is a PNG
// file; without one the caption stands alone.

#include <functional>
#include <memory>
#include <string>

#include "platform/controls/button_face_state.h"
#include "platform/controls/controls.h"

class TPngImage;

namespace talmora
{

class RibbonButtonView : public TGraphicControl
{
public:
    static constexpr int kLargeHeight = 66;
    static constexpr int kSmallHeight = 22;

    enum class Parts
    {
        Command,          // a plain button
        Items,            // the whole button opens its items
        CommandThenItems, // the command runs, then its items open
        Split             // the command, and the items from the arrow part
    };

    RibbonButtonView(TComponent* owner, bool large, Parts parts);
    ~RibbonButtonView() override;

    // Loads the icon; false (and no icon) when the file is missing or unreadable.
    bool SetIcon(const std::u16string& path);
    bool HasIcon() const { return m_icon != nullptr; }
    // The width the caption and icon need.
    int NeededWidth();
    // The screen point where its items open (below the button).
    TPoint DropPoint();

    std::function<void()> OnCommand;
    std::function<void()> OnItems;

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool InArrowPart(int x, int y) const;
    bool HasArrow() const { return m_parts != Parts::Command; }

    bool m_large;
    Parts m_parts;
    std::unique_ptr<TPngImage> m_icon;
    pal::ButtonFaceState m_face;
    bool m_pressedArrow = false;
};

} // namespace talmora
