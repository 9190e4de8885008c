#pragma once
// TdxBarDockControl: the place on a form where bars show, one row per bar, drawn in the bar
// manager's skin. It hot-tracks the links under the mouse, presses and clicks them, opens the menus
// of sub-items and drop-down buttons below them, edits edit items in place and shows each link's
// hint after the application's hint pause. With the focus it moves like a toolbar: Left and Right
// (Home, End) go from link to link, Enter or Space clicks, Down opens a link's menu, Esc leaves.
// Its height follows its bars (AutoSize, on by default).

#include <vector>

#include "platform/controls/controls.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_bar_painter.h"
#include "platform/dx/dx_line_editing.h"

class TdxBar;
class TdxBarItemLink;
class TdxBarEdit;

class TdxBarDockControl : public TCustomControl, public pal::DxBarView
{
public:
    explicit TdxBarDockControl(TComponent* owner);
    ~TdxBarDockControl() override;

    int BarCount() const { return static_cast<int>(m_bars.size()); }
    TdxBar* Bars(int index) const { return m_bars.at(static_cast<size_t>(index)); }
    // The link under a client point, or null.
    TdxBarItemLink* LinkAt(int x, int y) const;
    TdxBarItemLink* HotLink() const;
    void SetHotLink(TdxBarItemLink* link);
    TdxBarManager* BarManager() const { return m_manager; }
    // The text of the link hint on screen, or empty.
    UnicodeString ShownHint() const;

    void ManagerChanged() override { BarsChanged(); }
    void BarsChanged();

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    void DoExit() override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TdxBar;
    void AddBar(TdxBar* bar);
    void RemoveBar(TdxBar* bar);
    void Layout();
    pal::DxLinkLook Look() const;
    void SetHot(int index, bool arrow);
    void Activate(int index, bool fromKey, bool arrowPart);
    void OpenMenuOf(int index);
    void Step(int dir);
    void EndEditing(bool accept);
    void ShowLinkHint();
    void HideLinkHint();

    std::vector<TdxBar*> m_bars;
    TdxBarManager* m_manager = nullptr;
    std::vector<TdxBarItemLink*> m_links; // shown links of all bars, in order
    std::vector<TRect> m_rows;
    std::vector<TRect> m_groupLines;
    int m_hot = -1;
    bool m_arrowHot = false;
    int m_pressed = -1;
    int m_dropped = -1;
    pal::DxLineEditing m_editing;
    THintWindow* m_hint = nullptr;
    bool m_layingOut = false;
};
