#pragma once
// The class library's actions: TBasicAction (Execute and Update with their events), TCustomAction
// and TAction (caption, hint, enabled, checked, visible, image index, shortcut that the linked
// controls and menu items follow) and TActionList.

#include <vector>

#include "platform/controls/controls.h"

class TCustomActionList;
class TMenuItem;

class TBasicAction : public TComponent
{
public:
    explicit TBasicAction(TComponent* owner);
    ~TBasicAction() override;

    // OnExecute (or the action list's OnExecute first): true when a handler ran.
    virtual bool Execute();
    // OnUpdate (or the list's): true when a handler ran.
    virtual bool Update();
    TComponent* ActionComponent() const { return m_actionComponent; }
    void SetActionComponent(TComponent* value) { m_actionComponent = value; }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    // Clients (controls and menu items) told of every change.
    void RegisterClient(TComponent* client);
    void UnRegisterClient(TComponent* client);

protected:
    void Change();
    TComponent* m_actionComponent = nullptr;
    std::vector<TComponent*> m_clients;
};

class TContainedAction : public TBasicAction
{
public:
    explicit TContainedAction(TComponent* owner) : TBasicAction(owner) {}
    ~TContainedAction() override;
    TCustomActionList* ActionList() const { return m_actionList; }
    void SetActionList(TCustomActionList* value);
    UnicodeString Category() const { return m_category; }
    void SetCategory(const UnicodeString& value) { m_category = value; }
    int Index() const;
    bool Execute() override;
    bool Update() override;

private:
    friend class TCustomActionList;
    TCustomActionList* m_actionList = nullptr;
    UnicodeString m_category;
};

class TCustomAction : public TContainedAction
{
public:
    explicit TCustomAction(TComponent* owner) : TContainedAction(owner) {}
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value);
    UnicodeString Hint() const { return m_hint; }
    void SetHint(const UnicodeString& value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    bool AutoCheck() const { return m_autoCheck; }
    void SetAutoCheck(bool value) { m_autoCheck = value; }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value) { m_groupIndex = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    WORD ShortCut() const { return m_shortCut; }
    void SetShortCut(WORD value);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int value) { m_helpContext = value; }
    // Disabled actions do not execute; AutoCheck toggles Checked first.
    bool Execute() override;

private:
    UnicodeString m_caption;
    UnicodeString m_hint;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    bool m_autoCheck = false;
    int m_groupIndex = 0;
    int m_imageIndex = -1;
    WORD m_shortCut = 0;
    int m_helpContext = 0;
};

class TAction : public TCustomAction
{
public:
    explicit TAction(TComponent* owner) : TCustomAction(owner) {}
};

enum TActionListState
{
    asNormal,
    asSuspended,
    asSuspendedEnabled
};

using TActionEvent = Closure<void(TBasicAction* action, bool& handled)>;

class TCustomActionList : public TComponent
{
public:
    explicit TCustomActionList(TComponent* owner);
    ~TCustomActionList() override;
    int ActionCount() const { return static_cast<int>(m_actions.size()); }
    TContainedAction* Actions(int index) const;
    TCustomImageList* Images() const { return m_images; }
    void SetImages(TCustomImageList* value) { m_images = value; }
    TActionListState State() const { return m_state; }
    void SetState(TActionListState value) { m_state = value; }
    // Runs the action of a shortcut (enabled, visible) after its Update; true when one ran.
    bool IsShortCut(WORD key, TShiftState shift);
    // Update of every action (the idle-time refresh).
    void UpdateActions();

    // Asked first by every action of the list; setting handled stops the action's own event.
    TActionEvent OnExecute;
    TActionEvent OnUpdate;
    TNotifyEvent OnChange;

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> m_actions;
    TCustomImageList* m_images = nullptr;
    TActionListState m_state = asNormal;
};

class TActionList : public TCustomActionList
{
public:
    explicit TActionList(TComponent* owner) : TCustomActionList(owner) {}
};

namespace pal
{
// Links a client (a control or a menu item) to an action held in slot: the old action forgets the
// client, the new one tells it of its changes; both free-notify it. True when a new action was set.
bool LinkAction(TComponent* client, TBasicAction*& slot, TBasicAction* value);
// Every action list that exists (the application updates them when idle and asks them for
// shortcuts).
const std::vector<TCustomActionList*>& ActionLists();
} // namespace pal
