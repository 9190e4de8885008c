#pragma once
// TdxBar and TdxBars: the bars of a bar manager. A bar shows its links in a dock control
// (TdxBarDockControl) placed on a form; a bar without one is not shown.

#include <memory>
#include <vector>

#include "platform/dx/dx_bar_item_links.h"

class TdxBarManager;
class TdxBarDockControl;

class TdxBar : public TObject
{
public:
    explicit TdxBar(TdxBarManager* manager);
    ~TdxBar() override;

    TdxBarManager* BarManager() const { return m_manager; }
    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value) { m_caption = value; }
    TdxBarItemLinks* ItemLinks() const { return m_links.get(); }
    TdxBarDockControl* DockControl() const { return m_dock; }
    void SetDockControl(TdxBarDockControl* value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);

private:
    friend class TdxBarDockControl;
    TdxBarManager* m_manager;
    UnicodeString m_caption;
    std::unique_ptr<TdxBarItemLinks> m_links;
    TdxBarDockControl* m_dock = nullptr;
    bool m_visible = true;
};

class TdxBars : public TObject
{
public:
    explicit TdxBars(TdxBarManager* manager) : m_manager(manager) {}
    ~TdxBars() override;
    int Count() const { return static_cast<int>(m_bars.size()); }
    TdxBar* Items(int index) const;
    TdxBar* Add();
    void Delete(int index);

private:
    TdxBarManager* m_manager;
    std::vector<std::unique_ptr<TdxBar>> m_bars;
};
