#pragma once
// TdxBarManager: the items, bars and images of a form's bars and menus, and the look they paint
// with (LookAndFeel: the skin by name). BeginUpdate/EndUpdate hold repainting of every control that
// shows its links until the last EndUpdate. Users cannot customise the bars: there is no
// customisation mode. Destroying it destroys the items it owns; items of other owners stay, without
// a manager.

#include <memory>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/dx/cx_look_and_feel.h"
#include "platform/dx/dx_update_lock.h"

class TdxBarItem;
class TdxBars;

namespace pal
{
// A control that shows links of a manager's items (a bar's dock control, an open menu).
class DxBarView
{
public:
    virtual ~DxBarView() = default;
    // Lay out and repaint (items or the look changed).
    virtual void ManagerChanged() = 0;
};
} // namespace pal

class TdxBarManager : public TComponent
{
public:
    explicit TdxBarManager(TComponent* owner);
    ~TdxBarManager() override;

    TcxLookAndFeel* LookAndFeel() const { return m_lookAndFeel.get(); }
    // The skin of LookAndFeel's SkinName (shared).
    TdxCustomRibbonSkin* Skin() const { return m_lookAndFeel->Skin(); }
    TCustomImageList* Images() const { return m_images; }
    void SetImages(TCustomImageList* value);
    TCustomImageList* LargeImages() const { return m_largeImages; }
    void SetLargeImages(TCustomImageList* value);
    TFont* Font() const { return m_font.get(); }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    TdxBarItem* Items(int index) const;
    TdxBars* Bars() const { return m_bars.get(); }

    void BeginUpdate() { m_lock.Begin(); }
    void EndUpdate();
    bool IsUpdateLocked() const { return m_lock.Held(); }
    // Every view lays out and repaints (now, or at the last EndUpdate).
    void Changed();

    void AddView(pal::DxBarView* view);
    void RemoveView(pal::DxBarView* view);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TdxBarItem;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
    std::unique_ptr<TFont> m_font;
    std::unique_ptr<TdxBars> m_bars;
    TCustomImageList* m_images = nullptr;
    TCustomImageList* m_largeImages = nullptr;
    bool m_showHint = true;
    std::vector<TdxBarItem*> m_items;
    std::vector<pal::DxBarView*> m_views;
    pal::DxUpdateLock m_lock;
};
