/*
 * Unit tests for the component runtime: two-phase construction and destruction through make and
 * Free, class identity and names, Assign errors, ownership and notifications, component names,
 * collections, closures and the set type. TBase and TDerived write each lifecycle step through Log
 * into whatever vector g_events points at. The Events fixture points it at its own vector for each
 * test and resets it to null afterwards. Tests outside the fixture still construct these classes,
 * and their log calls are then dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/classes.h"

namespace
{

// ---- Objects: class identity, two-phase construction and destruction ----

std::vector<std::string>* g_events = nullptr;
// Appends only while a fixture has set g_events, so objects created in plain TEST bodies log
// nothing.
void Log(const std::string& e)
{
    if (g_events) g_events->push_back(e);
}

// Describe is virtual, so the text logged by AfterConstruction and BeforeDestruction shows which
// override is in effect when the hook runs: "derived 7" proves the whole object is live at that
// point.
class TBase : public TComponent
{
public:
    explicit TBase(TComponent* owner) : TComponent(owner) { Log("TBase()"); }
    // Logs the name so tests can see that Name() is still readable during destruction; an unnamed
    // object logs "~TBase " with a trailing space.
    ~TBase() override { Log("~TBase " + Name().utf8()); }
    void AfterConstruction() override
    {
        TComponent::AfterConstruction();
        Log("After " + Describe());
    }
    void BeforeDestruction() override
    {
        // The " destroying" suffix separates the two ways destruction starts: in these tests a
        // direct Free logs without it, while components freed by their owner log with it.
        Log("Before " + Describe() + (ComponentState().Contains(csDestroying) ? " destroying" : ""));
        TComponent::BeforeDestruction();
    }
    virtual std::string Describe() const { return "base"; }
};

class TDerived : public TBase
{
public:
    // value defaults to 1, which is what "derived 1" in the ownership test relies on.
    explicit TDerived(TComponent* owner, int value = 1) : TBase(owner), m_value(value) { Log("TDerived()"); }
    ~TDerived() override { Log("~TDerived " + Name().utf8()); }
    std::string Describe() const override { return "derived " + std::to_string(m_value); }

private:
    int m_value;
};

class Events : public ::testing::Test
{
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
};

// Expected order: base then derived constructor, then AfterConstruction on the full type, then
// BeforeDestruction still on the full type before any destructor, then destructors derived first.
TEST_F(Events, MakeRunsAfterConstructionOnTheWholeObjectAndFreeBeforeDestructionWhileWhole)
{
    TDerived* d = make<TDerived>(nullptr, 7);
    d->SetName(u"D");
    d->Free();
    EXPECT_EQ(events, (std::vector<std::string>{"TBase()", "TDerived()", "After derived 7",
                                                "Before derived 7", "~TDerived D", "~TBase D"}));
}

// Only "TBase()" and "~TBase " are expected: when AfterConstruction throws, make destroys the
// object without calling BeforeDestruction and lets the exception escape.
TEST_F(Events, AfterConstructionThatRaisesDeletesTheObject)
{
    struct TFailing : TBase
    {
        using TBase::TBase;
        void AfterConstruction() override { throw EAbort(u"no"); }
    };
    EXPECT_THROW(make<TFailing>(nullptr), EAbort);
    EXPECT_EQ(events, (std::vector<std::string>{"TBase()", "~TBase "}));
}

TEST_F(Events, OwnerDestroysOwnedComponentsThroughBeforeDestruction)
{
    // Builds the chain owner -> a -> b, so owner directly owns only a.
    TBase* owner = make<TBase>(nullptr);
    owner->SetName(u"Owner");
    TDerived* a = make<TDerived>(owner, 1);
    a->SetName(u"A");
    TDerived* b = make<TDerived>(a, 2); // owned by a
    b->SetName(u"B");
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(a->Owner(), owner);
    EXPECT_EQ(b->Owner(), a);
    // Drops the construction events so only the destruction sequence is compared.
    events.clear();
    owner->Free();
    // The owner's own destructors run first, then TComponent's frees what it owns, each through
    // BeforeDestruction while still whole and already marked as being destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"Before base", "~TBase Owner", "Before derived 1 destroying",
                                                "~TDerived A", "~TBase A", "Before derived 2 destroying",
                                                "~TDerived B", "~TBase B"}));
}

// ClassIs matches the exact dynamic class only, InheritsFrom also accepts the class itself and its
// bases, and ClassName reports the dynamic class.
TEST(Object, ClassIdentityAndNames)
{
    TComponent c(nullptr);
    TCollection coll(TCollectionItemClass::Of<TCollectionItem>());
    EXPECT_TRUE(c.ClassIs<TComponent>());
    EXPECT_FALSE(c.ClassIs<TPersistent>());
    EXPECT_TRUE(c.InheritsFrom<TPersistent>());
    EXPECT_TRUE(c.InheritsFrom<TComponent>());
    EXPECT_FALSE(c.InheritsFrom<TCollection>());
    EXPECT_TRUE(coll.ClassType() == typeid(TCollection));
    EXPECT_EQ(c.ClassName(), u"TComponent");
    EXPECT_EQ(coll.ClassName(), u"TCollection");
    TDerived d(nullptr);
    EXPECT_TRUE(d.InheritsFrom<TBase>());
    EXPECT_FALSE(d.ClassIs<TBase>());
    EXPECT_EQ(d.ClassName(), u"TDerived");
}

namespace config
{
class Column : public TCollectionItem
{
public:
    using TCollectionItem::TCollectionItem;
};
} // namespace config

// ClassName yields the unqualified name, so config::Column reports "Column".
TEST(Object, ClassNamesDropNamespaces)
{
    TCollection coll(TCollectionItemClass::Of<config::Column>());
    EXPECT_EQ(coll.Add()->ClassName(), u"Column");
}

// ---- TPersistent ----

TEST(Persistent, AssignOfAnUnsupportedPairRaisesTheConversionError)
{
    TComponent c(nullptr);
    TCollection coll(TCollectionItemClass::Of<TCollectionItem>());
    try
    {
        // The message names the source class, then the destination; a null source is reported as
        // "nil".
        coll.Assign(&c);
        FAIL();
    }
    catch (const EConvertError& e)
    {
        EXPECT_EQ(e.Message(), u"Cannot assign a TComponent to a TCollection");
    }
    try
    {
        c.Assign(nullptr);
        FAIL();
    }
    catch (const EConvertError& e)
    {
        EXPECT_EQ(e.Message(), u"Cannot assign a nil to a TComponent");
    }
}

// ---- TComponent ----

class TWatcher : public TComponent
{
public:
    using TComponent::TComponent;
    // Records every notification in arrival order as (component, operation) pairs.
    std::vector<std::pair<TComponent*, TOperation>> heard;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // The base implementation runs first so its own bookkeeping happens before the test
        // records the event.
        TComponent::Notification(component, operation);
        heard.emplace_back(component, operation);
    }
};

TEST(Component, OwnerAndOwnedHearOfInsertAndRemove)
{
    TWatcher owner(nullptr);
    // Creating a component with an owner notifies the owner with opInsert.
    auto* watcherChild = make<TWatcher>(&owner);
    ASSERT_EQ(owner.heard.size(), 1u);
    EXPECT_EQ(owner.heard[0], std::make_pair(static_cast<TComponent*>(watcherChild), opInsert));
    auto* other = make<TComponent>(&owner);
    // The owned watcher hears about its sibling too.
    ASSERT_EQ(watcherChild->heard.size(), 1u);
    EXPECT_EQ(watcherChild->heard[0], std::make_pair(other, opInsert));
    // RemoveComponent detaches without freeing: other's owner becomes null, the count drops to 1
    // and the owner hears opRemove.
    owner.RemoveComponent(other);
    EXPECT_EQ(owner.heard.back(), std::make_pair(other, opRemove));
    EXPECT_EQ(other->Owner(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
    // Reinsertion appends, so other lands at index 1 after watcherChild.
    owner.InsertComponent(other);
    EXPECT_EQ(other->Owner(), &owner);
    EXPECT_EQ(owner.Components(1), other);
    EXPECT_EQ(other->ComponentIndex(), 1);
    other->SetComponentIndex(0);
    EXPECT_EQ(owner.Components(0), other);
    // Valid indexes here are 0 and 1; 2 raises EListError.
    EXPECT_THROW(owner.Components(2), EListError);
    other->Free(); // leaves its owner, which hears of it
    EXPECT_EQ(owner.heard.back(), std::make_pair(other, opRemove));
    EXPECT_EQ(owner.ComponentCount(), 1);
}

// FreeNotification links two components that need not share an owner, so each hears opRemove when
// the other is destroyed.
TEST(Component, FreeNotificationTellsTheOtherSideWhenOneIsDestroyed)
{
    TWatcher a(nullptr);
    auto* b = make<TWatcher>(nullptr);
    a.FreeNotification(b);
    EXPECT_TRUE(a.ComponentState().Contains(csFreeNotification));
    // The pointer value is saved before Free so the recorded pair can still be compared after b is
    // gone.
    auto* bPtr = static_cast<TComponent*>(b);
    b->Free();
    ASSERT_EQ(a.heard.size(), 1u);
    EXPECT_EQ(a.heard[0], std::make_pair(bPtr, opRemove));
    // Removed: nothing more is heard.
    auto* c = make<TWatcher>(nullptr);
    a.FreeNotification(c);
    a.RemoveFreeNotification(c);
    c->Free();
    EXPECT_EQ(a.heard.size(), 1u);
    // Both ways: destroying a tells c2.
    auto* c2 = make<TWatcher>(nullptr);
    {
        // shortLived is a stack object; leaving the block destroys it, and c2 hears opRemove even
        // though c2 was the one registered.
        TWatcher shortLived(nullptr);
        shortLived.FreeNotification(c2);
    }
    ASSERT_EQ(c2->heard.size(), 1u);
    EXPECT_EQ(c2->heard[0].second, opRemove);
    c2->Free();
}

// Name lookup ignores case, names must be identifiers, an empty name is allowed and never found,
// and duplicates among siblings raise EComponentError.
TEST(Component, NamesAreIdentifiersAndUniqueAmongSiblings)
{
    TComponent owner(nullptr);
    auto* a = make<TComponent>(&owner);
    auto* b = make<TComponent>(&owner);
    a->SetName(u"Alpha_1");
    EXPECT_EQ(owner.FindComponent(u"ALPHA_1"), a);
    EXPECT_EQ(owner.FindComponent(u""), nullptr);
    EXPECT_EQ(owner.FindComponent(u"Beta"), nullptr);
    try
    {
        b->SetName(u"alpha_1");
        FAIL();
    }
    catch (const EComponentError& e)
    {
        EXPECT_EQ(e.Message(), u"A component named alpha_1 already exists");
    }
    try
    {
        b->SetName(u"1st");
        FAIL();
    }
    catch (const EComponentError& e)
    {
        EXPECT_EQ(e.Message(), u"'1st' is not a valid component name");
    }
    EXPECT_THROW(b->SetName(u"a b"), EComponentError);
    a->SetName(u"ALPHA_1"); // a new case of its own name is fine
    b->SetName(u"");
    b->SetTag(-3);
    EXPECT_EQ(b->Tag(), -3);
    // With no owner name in the path, GetNamePath gives just the name as last set.
    EXPECT_EQ(a->GetNamePath(), u"ALPHA_1");
}

// ---- Collections ----

class TCountingCollection : public TOwnedCollection
{
public:
    using TOwnedCollection::TOwnedCollection;
    // updates counts Update calls and notes logs each Notify kind, so tests can see when changes
    // are reported.
    int updates = 0;
    std::vector<TCollectionNotification> notes;

protected:
    void Update(TCollectionItem*) override { ++updates; }
    void Notify(TCollectionItem*, TCollectionNotification n) override { notes.push_back(n); }
};

class TNamedItem : public TCollectionItem
{
public:
    using TCollectionItem::TCollectionItem;
    UnicodeString text;
    // Only another TNamedItem supplies text; any other source goes to the base Assign, and
    // AssignCopiesTheItems expects copying from plain items to raise EConvertError.
    void Assign(TPersistent* source) override
    {
        if (auto* s = dynamic_cast<TNamedItem*>(source))
            text = s->text;
        else
            TCollectionItem::Assign(source);
    }
};

// Casts every item to TNamedItem unchecked, so it may only be used on collections built with that
// item class.
std::vector<UnicodeString> Texts(const TCollection& c)
{
    std::vector<UnicodeString> r;
    for (int i = 0; i < c.Count(); ++i)
        r.push_back(static_cast<TNamedItem*>(c.Items(i))->text);
    return r;
}

// IDs follow creation order, not position: x is inserted at 0 but gets ID 2 after a=0 and b=1.
TEST(Collection, AddInsertDeleteClearAndIds)
{
    TComponent owner(nullptr);
    TCountingCollection c(&owner, TCollectionItemClass::Of<TNamedItem>());
    EXPECT_EQ(c.GetOwner(), &owner);
    auto add = [&](const char16_t* t)
    {
        auto* item = static_cast<TNamedItem*>(c.Add());
        item->text = t;
        return item;
    };
    auto* a = add(u"a");
    auto* b = add(u"b");
    auto* x = static_cast<TNamedItem*>(c.Insert(0));
    x->text = u"x";
    EXPECT_EQ(Texts(c), (std::vector<UnicodeString>{u"x", u"a", u"b"}));
    EXPECT_EQ(a->ID(), 0);
    EXPECT_EQ(b->ID(), 1);
    EXPECT_EQ(x->ID(), 2);
    EXPECT_EQ(x->Index(), 0);
    EXPECT_EQ(a->Collection(), &c);
    EXPECT_EQ(a->GetOwner(), &c);
    EXPECT_EQ(c.FindItemID(1), b);
    // With 3 items, Insert(4) raises and the count stays 3.
    EXPECT_THROW(c.Insert(4), EListError);
    EXPECT_EQ(c.Count(), 3);
    // Position 1 holds a after x was inserted in front.
    c.Delete(1); // a
    EXPECT_EQ(Texts(c), (std::vector<UnicodeString>{u"x", u"b"}));
    try
    {
        c.Delete(2);
        FAIL();
    }
    catch (const EListError& e)
    {
        EXPECT_EQ(e.Message(), u"List index out of bounds (2)");
    }
    EXPECT_THROW(c.Items(-1), EListError);
    // IDs are not reused.
    EXPECT_EQ(add(u"c")->ID(), 3);
    delete b; // an item destroyed on its own leaves the collection
    EXPECT_EQ(Texts(c), (std::vector<UnicodeString>{u"x", u"c"}));
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, IndexMovesAndRaisesOnABadIndex)
{
    // Moving item 0 to index 2 turns a,b,c into b,c,a; indexes 3 and -1 raise and leave the order
    // unchanged.
    TCollection c(TCollectionItemClass::Of<TNamedItem>());
    for (const char16_t* t : {u"a", u"b", u"c"})
        static_cast<TNamedItem*>(c.Add())->text = t;
    c.Items(0)->SetIndex(2);
    EXPECT_EQ(Texts(c), (std::vector<UnicodeString>{u"b", u"c", u"a"}));
    EXPECT_THROW(c.Items(0)->SetIndex(3), EListError);
    EXPECT_THROW(c.Items(0)->SetIndex(-1), EListError);
    EXPECT_EQ(Texts(c), (std::vector<UnicodeString>{u"b", u"c", u"a"}));
    // A loose item has index -1; SetCollection adds it as a fourth item and SetCollection(nullptr)
    // removes it again before the stack object dies.
    TNamedItem loose(nullptr);
    EXPECT_EQ(loose.Index(), -1);
    loose.SetCollection(&c);
    EXPECT_EQ(c.Count(), 4);
    loose.SetCollection(nullptr);
    EXPECT_EQ(c.Count(), 3);
}

// Outside an update each change reports once. Inside nested BeginUpdate calls, four changes report
// nothing until the outer EndUpdate, which reports exactly one update.
TEST(Collection, UpdatesAreHeldUntilTheLastEndUpdate)
{
    TCountingCollection c(nullptr, TCollectionItemClass::Of<TNamedItem>());
    c.Add();
    EXPECT_EQ(c.updates, 1);
    c.updates = 0;
    c.BeginUpdate();
    c.BeginUpdate();
    c.Add();
    c.Add();
    c.Delete(0);
    c.Items(0)->SetIndex(1);
    c.EndUpdate();
    EXPECT_EQ(c.updates, 0);
    c.EndUpdate();
    EXPECT_EQ(c.updates, 1);
    c.updates = 0;
    c.Clear();
    EXPECT_EQ(c.updates, 1);
    // The first Add produced the first notification, cnAdded.
    EXPECT_EQ(c.notes.front(), cnAdded);
}

// Assign replaces the old contents ("old" is gone) with new item objects rather than shared ones.
TEST(Collection, AssignCopiesTheItems)
{
    TCollection a(TCollectionItemClass::Of<TNamedItem>());
    TCollection b(TCollectionItemClass::Of<TNamedItem>());
    static_cast<TNamedItem*>(a.Add())->text = u"one";
    static_cast<TNamedItem*>(a.Add())->text = u"two";
    static_cast<TNamedItem*>(b.Add())->text = u"old";
    b.Assign(&a);
    EXPECT_EQ(Texts(b), (std::vector<UnicodeString>{u"one", u"two"}));
    EXPECT_NE(b.Items(0), a.Items(0));
    // Items that cannot assign raise the conversion error.
    TCollection plain(TCollectionItemClass::Of<TCollectionItem>());
    plain.Add();
    EXPECT_THROW(b.Assign(&plain), EConvertError);
}

// ---- Closures ----

struct Handler
{
    int calls = 0;
    TObject* lastSender = nullptr;
    void OnEvent(TObject* sender)
    {
        ++calls;
        lastSender = sender;
    }
    void Other(TObject*) {}
};

// An empty closure raises EInvalidOperation when called. Bound closures compare equal only when
// both the object and the method match.
TEST(Closure, BoundMembersLambdasAssignedAndEquality)
{
    Handler h;
    TComponent sender(nullptr);
    TNotifyEvent e;
    EXPECT_FALSE(e.Assigned());
    EXPECT_THROW(e(&sender), EInvalidOperation);
    e = TNotifyEvent(&h, &Handler::OnEvent);
    EXPECT_TRUE(e.Assigned());
    e(&sender);
    EXPECT_EQ(h.calls, 1);
    EXPECT_EQ(h.lastSender, &sender);
    EXPECT_EQ(e.Object(), &h);
    // Take the handler out and put it back.
    TNotifyEvent saved = e;
    e = nullptr;
    EXPECT_FALSE(e.Assigned());
    e = saved;
    e(&sender);
    EXPECT_EQ(h.calls, 2);
    EXPECT_TRUE(e == TNotifyEvent(&h, &Handler::OnEvent));
    EXPECT_FALSE(e == TNotifyEvent(&h, &Handler::Other));
    Handler h2;
    EXPECT_FALSE(e == TNotifyEvent(&h2, &Handler::OnEvent));
    int lambdaCalls = 0;
    // Lambda closures copy: a copy invokes the same lambda and compares equal to the original, but
    // not to a bound-member closure.
    TNotifyEvent l = [&](TObject*) { ++lambdaCalls; };
    TNotifyEvent lCopy = l;
    lCopy(nullptr);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_TRUE(l == lCopy);
    EXPECT_FALSE(l == e);
    EXPECT_TRUE(TNotifyEvent() == nullptr);
    // Results and more arguments.
    Closure<bool(TObject*, int)> refuse = [](TObject*, int v) { return v > 0; };
    EXPECT_TRUE(refuse(nullptr, 1));
    EXPECT_FALSE(refuse(nullptr, 0));
}

// ---- Sets ----

TEST(SetType, MembersAndBits)
{
    // A default set is empty; << adds and >> removes members. Two members give the bit pattern
    // 0b1001. * intersects, + unites and - takes the difference.
    TComponentState s;
    EXPECT_TRUE(s.Empty());
    s << csLoading << csDestroying;
    EXPECT_TRUE(s.Contains(csLoading));
    EXPECT_FALSE(s.Contains(csReading));
    EXPECT_EQ(s.ToBits(), 0b1001u);
    s >> csLoading;
    EXPECT_TRUE(s == TComponentState{csDestroying});
    EXPECT_TRUE((TComponentState{csLoading, csReading} * TComponentState{csReading}) ==
                TComponentState{csReading});
    EXPECT_TRUE((TComponentState{csLoading} + TComponentState{csReading}).Contains(csReading));
    EXPECT_TRUE((TComponentState{csLoading, csReading} - TComponentState{csReading}) ==
                TComponentState{csLoading});
}

} // namespace
