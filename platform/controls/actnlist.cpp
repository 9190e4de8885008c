// Actions and action lists.

#include "platform/controls/actnlist.h"

#include <algorithm>

#include "platform/controls/menus.h"

namespace pal
{
namespace
{
// A function-local static, so the registry exists on first use whatever the order of static
// initialisation; action list constructors and destructors add and remove themselves.
std::vector<TCustomActionList*>& Lists()
{
    static std::vector<TCustomActionList*> lists;
    return lists;
}
} // namespace
const std::vector<TCustomActionList*>& ActionLists()
{
    return Lists();
}

// Returns false when the slot already holds value or is cleared to null. The old action loses the
// client before the slot changes, so it stops sending it changes.
bool LinkAction(TComponent* client, TBasicAction*& slot, TBasicAction* value)
{
    if (slot == value) return false;
    if (slot)
    {
        slot->UnRegisterClient(client);
        slot->RemoveFreeNotification(client);
    }
    slot = value;
    if (!value) return false;
    value->RegisterClient(client);
    value->FreeNotification(client);
    return true;
}
} // namespace pal

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction()
{
    // Clients forget the action (they asked for its free notification).
    m_clients.clear();
}

void TBasicAction::RegisterClient(TComponent* client)
{
    // A client is registered at most once, so Change notifies it once.
    if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end()) m_clients.push_back(client);
}

void TBasicAction::UnRegisterClient(TComponent* client)
{
    // Removes every entry for the client; a client that was never registered is ignored.
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

void TBasicAction::Change()
{
    // Iterates a copy so that a client registering or unregistering while being notified does not
    // disturb the loop. Controls get a CM_ACTIONUPDATE message with the action in lParam, menu
    // items a direct ActionChange; other clients are skipped.
    for (TComponent* c : std::vector<TComponent*>(m_clients))
    {
        if (auto* control = dynamic_cast<TControl*>(c))
            control->Perform(CM_ACTIONUPDATE, 0, reinterpret_cast<LPARAM>(this));
        else if (auto* item = dynamic_cast<TMenuItem*>(c))
            item->ActionChange(this);
    }
}

// Returns whether a handler ran, not what it did.
bool TBasicAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

TContainedAction::~TContainedAction()
{
    // Takes the action out of its list so the list keeps no pointer to a destroyed action.
    SetActionList(nullptr);
}

// The action leaves the old list's vector and is appended to the end of the new one, which fixes
// its Index there.
void TContainedAction::SetActionList(TCustomActionList* value)
{
    if (m_actionList == value) return;
    if (m_actionList)
    {
        auto& v = m_actionList->m_actions;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_actionList = value;
    if (value) value->m_actions.push_back(this);
}

int TContainedAction::Index() const
{
    // -1 when the action is in no list; found by a linear search in list order.
    if (!m_actionList) return -1;
    auto& v = m_actionList->m_actions;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

bool TContainedAction::Execute()
{
    // A list in asSuspended or asSuspendedEnabled blocks execution before any handler runs.
    if (m_actionList && m_actionList->State() != asNormal) return false;
    // The list's handler is asked first; the action's own OnExecute runs only if that handler
    // leaves handled false.
    if (m_actionList && m_actionList->OnExecute)
    {
        bool handled = false;
        m_actionList->OnExecute(this, handled);
        if (handled) return true;
    }
    return TBasicAction::Execute();
}

bool TContainedAction::Update()
{
    // Unlike Execute, only asSuspended blocks updates; asSuspendedEnabled still runs them.
    if (m_actionList && m_actionList->State() == asSuspended) return false;
    if (m_actionList && m_actionList->OnUpdate)
    {
        bool handled = false;
        m_actionList->OnUpdate(this, handled);
        if (handled) return true;
    }
    return TBasicAction::Update();
}

const pal::PropertyTable& TCustomAction::StaticProperties()
{
    using P = pal::Publish<TCustomAction>;
    // Chains to TComponent's table; each default matches the member initializer, e.g. ImageIndex
    // -1 and Enabled true.
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Boolean(u"AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false),
            P::String(u"Caption", &TCustomAction::Caption, &TCustomAction::SetCaption),
            P::Boolean(u"Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false),
            P::Boolean(u"Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true),
            P::String(u"Hint", &TCustomAction::Hint, &TCustomAction::SetHint),
            P::Integer(u"ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1),
            P::Integer(u"ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(0),
            P::Boolean(u"Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true),
        });
    return table;
}

void TCustomAction::SetCaption(const UnicodeString& value)
{
    // Each setter notifies clients only when the value actually changes.
    if (m_caption == value) return;
    m_caption = value;
    Change();
}
void TCustomAction::SetHint(const UnicodeString& value)
{
    if (m_hint == value) return;
    m_hint = value;
    Change();
}
void TCustomAction::SetEnabled(bool value)
{
    if (m_enabled == value) return;
    m_enabled = value;
    Change();
}
void TCustomAction::SetChecked(bool value)
{
    if (m_checked == value) return;
    m_checked = value;
    // Actions of one group index: one of them checked.
    if (value && m_groupIndex > 0 && ActionList())
        for (int i = 0; i < ActionList()->ActionCount(); ++i)
            if (auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
                a && a != this && a->m_groupIndex == m_groupIndex)
                a->SetChecked(false);
    Change();
}
void TCustomAction::SetVisible(bool value)
{
    if (m_visible == value) return;
    m_visible = value;
    Change();
}
void TCustomAction::SetImageIndex(int value)
{
    if (m_imageIndex == value) return;
    m_imageIndex = value;
    Change();
}
void TCustomAction::SetShortCut(WORD value)
{
    if (m_shortCut == value) return;
    m_shortCut = value;
    Change();
}

bool TCustomAction::Execute()
{
    // Update runs first so OnUpdate handlers can change Enabled before the check.
    Update();
    if (!m_enabled) return false;
    // AutoCheck flips Checked before any execute handler runs, so handlers see the new state.
    if (m_autoCheck) SetChecked(!m_checked);
    return TContainedAction::Execute();
}

TCustomActionList::TCustomActionList(TComponent* owner) : TComponent(owner)
{
    // Each list registers itself in the registry read by pal::ActionLists.
    pal::Lists().push_back(this);
}

TCustomActionList::~TCustomActionList()
{
    auto& lists = pal::Lists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    // Actions outlive the list; each is detached by clearing its pointer directly, since
    // SetActionList would erase from m_actions.
    for (TContainedAction* a : std::vector<TContainedAction*>(m_actions))
        a->m_actionList = nullptr;
    m_actions.clear();
}

TContainedAction* TCustomActionList::Actions(int index) const
{
    // Out-of-range indexes throw EListError rather than reading past the vector.
    if (index < 0 || index >= ActionCount()) throw EListError(u"List index out of bounds");
    return m_actions[static_cast<size_t>(index)];
}

bool TCustomActionList::IsShortCut(WORD key, TShiftState shift)
{
    // Only a list in asNormal answers shortcuts.
    if (m_state != asNormal) return false;
    TShortCut sc = ::ShortCut(key, shift);
    // A zero combination is refused, since actions without a shortcut hold 0.
    if (!sc) return false;
    // Actions are tried in list order over a copy, as handlers may change the list. A match that
    // is disabled or hidden after its Update is skipped, so a later action with the same shortcut
    // can run. The first one that passes is executed, and true is returned whatever Execute
    // returns.
    for (TContainedAction* a : std::vector<TContainedAction*>(m_actions))
        if (auto* ca = dynamic_cast<TCustomAction*>(a); ca && ca->ShortCut() == sc)
        {
            ca->Update();
            if (!ca->Enabled() || !ca->Visible()) continue;
            ca->Execute();
            return true;
        }
    return false;
}

void TCustomActionList::UpdateActions()
{
    // Only asSuspended stops the idle refresh; each action's Update then asks its list handler
    // before its own OnUpdate.
    if (m_state == asSuspended) return;
    for (TContainedAction* a : std::vector<TContainedAction*>(m_actions))
        a->Update();
}
