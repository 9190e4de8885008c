#pragma once
// TdxBarItem: an item of a bar manager (a command shown through links on bars and in menus). An
// item made with a bar manager as owner belongs to that manager. Destroying an item deletes its
// links. Changes repaint every bar control that shows a link of it.

#include <vector>

#include "platform/rtl/classes.h"

class TdxBarManager;
class TdxBarItemLink;

enum TdxBarItemVisible
{
    ivNever,
    ivInCustomizing,
    ivAlways
};

class TdxBarItem : public TComponent
{
public:
    explicit TdxBarItem(TComponent* owner);
    ~TdxBarItem() override;

    TdxBarManager* BarManager() const { return m_manager; }
    void SetBarManager(TdxBarManager* value);

    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value);
    UnicodeString Hint() const { return m_hint; }
    void SetHint(const UnicodeString& value) { m_hint = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    TdxBarItemVisible Visible() const { return m_visible; }
    void SetVisible(TdxBarItemVisible value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);

    int LinkCount() const { return static_cast<int>(m_links.size()); }
    TdxBarItemLink* Links(int index) const { return m_links.at(static_cast<size_t>(index)); }

    // The user chose the item (a link was clicked or pressed with Enter).
    virtual void Click();
    // Whether choosing it from a menu closes the menu.
    virtual bool ClosesMenuOnClick() const { return true; }

    TNotifyEvent OnClick;

protected:
    // Repaints the controls that show its links and lays them out again.
    void Changed();

private:
    friend class TdxBarItemLink;
    friend class TdxBarManager;
    TdxBarManager* m_manager = nullptr;
    UnicodeString m_caption;
    UnicodeString m_hint;
    bool m_enabled = true;
    TdxBarItemVisible m_visible = ivAlways;
    int m_imageIndex = -1;
    std::vector<TdxBarItemLink*> m_links;
};
