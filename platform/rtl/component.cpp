/*
 * Builds an ownership tree: each component sits in its owner's m_components, and the owner
 * destroys it. Insertion and removal notify the owner, which passes Notification on to everything
 * it owns. Free notifications link two components through both m_freeNotifies lists, so either one
 * is told when the other goes. Destruction marks the subtree csDestroying, sends opRemove to
 * linked components, destroys owned components last first, then leaves the owner.
 */
#include "platform/rtl/component.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/reader.h"
#include "platform/rtl/writer.h"

namespace
{

bool IsValidIdent(const UnicodeString& name)
{
    if (name.IsEmpty()) return false;
    auto isAlpha = [](char16_t c)
    { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80; };
    // UnicodeString indexing starts at 1, as the loop up to Length shows. The first character may
    // be a letter, an underscore or any code unit from 0x80 up; later ones may also be digits.
    // "Edit1" passes, "1Edit" fails.
    if (!isAlpha(name[1])) return false;
    for (int i = 2; i <= name.Length(); ++i)
        if (!isAlpha(name[i]) && !(name[i] >= u'0' && name[i] <= u'9')) return false;
    return true;
}

} // namespace

TComponent::TComponent(TComponent* owner)
{
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Runs before anything is torn down, so notified components can already see csDestroying.
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    // Last, so the owner and its other components get opRemove only after this component's own
    // links and children are gone.
    if (m_owner) m_owner->RemoveComponent(this);
}

void TComponent::BeforeDestruction()
{
    if (!m_state.Contains(csDestroying)) Destroying();
}

const pal::PropertyTable& TComponent::StaticProperties()
{
    using P = pal::Publish<TComponent>;
    static const pal::PropertyTable table(
        nullptr, {
                     P::String(u"Name", &TComponent::Name, &TComponent::SetName).Stored(false),
                     P::Int64(u"Tag", &TComponent::Tag, &TComponent::SetTag),
                 });
    return table;
}

void TComponent::SetName(const UnicodeString& name)
{
    if (m_name == name) return;
    // An empty name skips the identifier check but still goes through ValidateRename.
    if (!name.IsEmpty() && !IsValidIdent(name))
        throw EComponentError(Exception::FormatMessage(u"'%s' is not a valid component name", name.c_str()));
    if (m_owner)
        m_owner->ValidateRename(this, m_name, name);
    else
        ValidateRename(nullptr, m_name, name);
    m_name = name;
}

void TComponent::ValidateRename(TComponent* component, const UnicodeString& curName,
                                const UnicodeString& newName)
{
    // The comparison ignores case, so renaming "edit1" to "Edit1" skips the duplicate search.
    if (component && curName.CompareIC(newName) != 0 && component->m_owner == this)
    {
        TComponent* other = FindComponent(newName);
        if (other && other != component)
            throw EComponentError(
                Exception::FormatMessage(u"A component named %s already exists", newName.c_str()));
    }
}

void TComponent::SetSubComponent(bool isSubComponent)
{
    if (isSubComponent)
        m_style << csSubComponent;
    else
        m_style >> csSubComponent;
}

void TComponent::SetDesigning(bool value)
{
    if (value)
        m_state << csDesigning;
    else
        m_state >> csDesigning;
    for (TComponent* c : m_components)
        c->SetDesigning(value);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount()) pal::ListIndexError(index);
    return m_components[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    if (!m_owner) return -1;
    auto& list = m_owner->m_components;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int index)
{
    int current = ComponentIndex();
    if (current < 0) return;
    auto& list = m_owner->m_components;
    int count = static_cast<int>(list.size());
    // Indexes out of range are clamped: with 3 components, 10 becomes 2 and -1 becomes 0.
    index = std::clamp(index, 0, count - 1);
    if (index == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, this);
}

TComponent* TComponent::FindComponent(const UnicodeString& name) const
{
    if (name.IsEmpty()) return nullptr;
    for (TComponent* c : m_components)
        if (c->m_name.CompareIC(name) == 0) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    ValidateInsert(component);
    // The empty current name makes the duplicate check apply to any name. It runs before the
    // component leaves its old owner, so a clash leaves the component where it was.
    ValidateRename(component, u"", component->m_name);
    if (component->m_owner) component->m_owner->RemoveComponent(component);
    m_components.push_back(component);
    component->m_owner = this;
    if (m_state.Contains(csDesigning)) component->SetDesigning(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    // Sent before the erase, so handlers still find the component in the list.
    Notification(component, opRemove);
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it != m_components.end()) m_components.erase(it);
    component->m_owner = nullptr;
}

void TComponent::DestroyComponents()
{
    // Last first; each one leaves the list before it is destroyed, without notifications.
    while (!m_components.empty())
    {
        TComponent* c = m_components.back();
        m_components.pop_back();
        // With m_owner null, the child's destructor does not call RemoveComponent on this owner.
        c->m_owner = nullptr;
        c->Free();
    }
}

void TComponent::Destroying()
{
    // The state guard lets both the destructor and BeforeDestruction call this.
    if (m_state.Contains(csDestroying)) return;
    m_state << csDestroying;
    for (TComponent* c : m_components)
        c->Destroying();
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // Owned components hear about it too; the list may shrink while they do.
    int i = static_cast<int>(m_components.size()) - 1;
    while (i >= 0)
    {
        m_components[static_cast<size_t>(i)]->Notification(component, operation);
        --i;
        // Pulls i back into range after handlers removed components: with size 3, if two are
        // removed while i is 2, then i goes to 1 and is reset to 0.
        if (i >= static_cast<int>(m_components.size())) i = static_cast<int>(m_components.size()) - 1;
    }
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this) return;
    // Components with the same owner need no link, because the owner's Notification broadcast
    // already reaches them.
    if (!m_owner || component->m_owner != m_owner)
    {
        if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component) == m_freeNotifies.end())
        {
            m_freeNotifies.push_back(component);
            // The reciprocal call ends at the duplicate check: A adds B and calls B; B adds A and
            // calls A; A already holds B.
            component->FreeNotification(this);
        }
    }
    m_state << csFreeNotification;
}

void TComponent::RemoveNotification(TComponent* component)
{
    auto it = std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component);
    if (it != m_freeNotifies.end()) m_freeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    RemoveNotification(component);
    component->RemoveNotification(this);
}

void TComponent::RemoveFreeNotifications()
{
    while (!m_freeNotifies.empty())
    {
        TComponent* other = m_freeNotifies.back();
        // The base Notification removes the link both ways through RemoveFreeNotification.
        other->Notification(this, opRemove);
        // An override that does not pass the call on must not make this loop endless.
        RemoveFreeNotification(other);
    }
}

void TComponent::Loaded()
{
    m_state >> csLoading;
}

void TComponent::ReadState(TReader* reader)
{
    reader->ReadData(this);
}

void TComponent::WriteState(TWriter* writer)
{
    writer->WriteData(this);
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}
