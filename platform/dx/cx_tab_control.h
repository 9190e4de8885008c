#pragma once
// The suite's tab controls, drawn in the skin of their LookAndFeel: TcxTabControl (a row of tabs
// over one client area; the program shows what a tab means) and TcxPageControl (a tab per
// TcxTabSheet; only the active page shows). A click on a tab, or Left and Right (Ctrl+Tab) with the
// focus, makes it current and runs OnChange.

#include <memory>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/dx/cx_look_and_feel.h"

class TcxTabs;

class TcxTab : public TObject
{
public:
    explicit TcxTab(TcxTabs* owner) : m_owner(owner) {}
    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value);
    int Index() const;

private:
    TcxTabs* m_owner;
    UnicodeString m_caption;
};

class TcxCustomTabControl : public TCustomControl
{
public:
    explicit TcxCustomTabControl(TComponent* owner);
    ~TcxCustomTabControl() override;

    TcxLookAndFeel* LookAndFeel() const { return m_lookAndFeel.get(); }
    int TabIndex() const { return m_tabIndex; }
    // Out-of-range values are ignored; OnChange when it changes.
    void SetTabIndex(int value);
    // The tab at a client point, or -1.
    int IndexOfTabAt(int x, int y);
    TRect TabRect(int index);
    int TabHeight();

    TNotifyEvent OnChange;

protected:
    virtual int TabCount() const = 0;
    virtual UnicodeString TabCaption(int index) const = 0;
    virtual void TabIndexChanged() {}
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;
    void AdjustClientRect(TRect& rect) override;
    void TabsChanged();
    int m_tabIndex = -1;

private:
    friend class TcxTabs;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
};

class TcxTabs : public TObject
{
public:
    explicit TcxTabs(TcxCustomTabControl* control) : m_control(control) {}
    int Count() const { return static_cast<int>(m_tabs.size()); }
    TcxTab* Tabs(int index) const;
    TcxTab* Add(const UnicodeString& caption);
    void Delete(int index);
    void Clear();
    void Changed() { m_control->TabsChanged(); }

private:
    TcxCustomTabControl* m_control;
    std::vector<std::unique_ptr<TcxTab>> m_tabs;
};

class TcxTabControl : public TcxCustomTabControl
{
public:
    explicit TcxTabControl(TComponent* owner);
    TcxTabs* Tabs() const { return m_tabs.get(); }

protected:
    int TabCount() const override { return m_tabs->Count(); }
    UnicodeString TabCaption(int index) const override { return m_tabs->Tabs(index)->Caption(); }

private:
    std::unique_ptr<TcxTabs> m_tabs;
};

class TcxPageControl;

// A page of a page control: its Caption is the tab's title.
class TcxTabSheet : public TCustomControl
{
public:
    explicit TcxTabSheet(TComponent* owner);
    ~TcxTabSheet() override;
    TcxPageControl* PageControl() const { return m_pageControl; }
    void SetPageControl(TcxPageControl* value);
    int PageIndex() const;

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    friend class TcxPageControl;
    TcxPageControl* m_pageControl = nullptr;
};

class TcxPageControl : public TcxCustomTabControl
{
public:
    explicit TcxPageControl(TComponent* owner);
    ~TcxPageControl() override;
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TcxTabSheet* Pages(int index) const;
    TcxTabSheet* ActivePage() const;
    void SetActivePage(TcxTabSheet* page);

protected:
    int TabCount() const override { return PageCount(); }
    UnicodeString TabCaption(int index) const override;
    void TabIndexChanged() override;

private:
    friend class TcxTabSheet;
    void InsertPage(TcxTabSheet* page);
    void RemovePage(TcxTabSheet* page);
    void ShowActive();
    std::vector<TcxTabSheet*> m_pages;
};
