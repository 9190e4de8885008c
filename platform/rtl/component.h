#pragma once
// TComponent: owner and owned components (an owner destroys what it owns), Name, Tag, the
// component state, free notifications, and the hooks of the component streaming.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/persistent.h"
#include "platform/rtl/published.h"
#include "platform/rtl/sysset.h"
#include "platform/rtl/ustring.h"

class TComponent;
class TReader;
class TWriter;

enum TOperation
{
    opInsert,
    opRemove
};

enum TComponentStateItem
{
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = Set<TComponentStateItem, csLoading, csDesignInstance>;

enum TComponentStyleItem
{
    csInheritable,
    csCheckPropAvail,
    csSubComponent,
    csTransient
};
using TComponentStyle = Set<TComponentStyleItem, csInheritable, csTransient>;

using TGetChildProc = std::function<void(TComponent* child)>;

class TComponent : public TPersistent
{
public:
    // With an owner, the component joins its owner's list and the owner destroys it.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    // Marks this component and those it owns as being destroyed.
    void BeforeDestruction() override;

    // Published: Name (never stored: the stream carries it apart) and Tag (default 0).
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    TComponent* Owner() const { return m_owner; }
    TPersistent* GetOwner() const override { return m_owner; }
    UnicodeString GetNamePath() const override { return m_name; }

    const UnicodeString& Name() const { return m_name; }
    // EComponentError "'%s' is not a valid component name" for a name that is not an identifier,
    // "A component named %s already exists" when the owner has another component of that name.
    virtual void SetName(const UnicodeString& name);
    intptr_t Tag() const { return m_tag; }
    void SetTag(intptr_t tag) { m_tag = tag; }
    TComponentState ComponentState() const { return m_state; }
    TComponentStyle ComponentStyle() const { return m_style; }
    // A subcomponent published by its owner is streamed as nested properties.
    void SetSubComponent(bool isSubComponent);

    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    // EListError "List index out of bounds (%d)" for a bad index.
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    void SetComponentIndex(int index);
    // By name ignoring case; null when none or for an empty name.
    TComponent* FindComponent(const UnicodeString& name) const;

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();
    void Destroying();

    // Asks to be told (Notification with opRemove) when component is destroyed; both ways.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Streaming hooks.
    virtual void ReadState(TReader* reader);
    virtual void WriteState(TWriter* writer);
    // The children written after the properties; a plain component has none.
    virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }

protected:
    // Clears csLoading; called once the whole stream has been read.
    virtual void Loaded();
    // Told about components inserted into or removed from this owner, and about destroyed
    // components this one asked FreeNotification for; passed on to the owned components.
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void ValidateRename(TComponent* component, const UnicodeString& curName,
                                const UnicodeString& newName);
    virtual void ValidateInsert(TComponent*) {}
    void SetDesigning(bool value);

private:
    friend class TReader;
    friend class TWriter;

    void RemoveNotification(TComponent* component);
    void RemoveFreeNotifications();

    TComponent* m_owner = nullptr;
    UnicodeString m_name;
    intptr_t m_tag = 0;
    TComponentState m_state;
    TComponentStyle m_style{csInheritable};
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_freeNotifies;
};
