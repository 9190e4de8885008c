// Hint-window classes installed by scopes: the newest serves, each scope takes only its own class
// out, whichever ends first, and the windows made through a scope's class go with it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/forms.h"
#include "platform/controls/hint_window_class_scope.h"

namespace
{

// Two distinct subclasses let Serving tell which scope's factory made a window.
class FirstHint : public THintWindow
{
public:
    using THintWindow::THintWindow;
};

class SecondHint : public THintWindow
{
public:
    using THintWindow::THintWindow;
};

// Factory given to a scope. It returns a FirstHint owned by owner; a null owner leaves it unowned.
THintWindow* MakeFirst(TComponent* owner)
{
    return make<FirstHint>(owner);
}

THintWindow* MakeSecond(TComponent* owner)
{
    return make<SecondHint>(owner);
}

// The class a window made now has: 1, 2, or 0 for the library's own.
int Serving()
{
    // Makes one window through the scope class with no owner, as a caller would. TObjectPtr frees
    // it when Serving returns.
    TObjectPtr<THintWindow> window(pal::HintWindowClassScope::Make(nullptr));
    if (dynamic_cast<FirstHint*>(window.get())) return 1;
    if (dynamic_cast<SecondHint*>(window.get())) return 2;
    // If the window is neither subclass, its exact type must be the library's own THintWindow.
    const THintWindow& made = *window;
    EXPECT_EQ(typeid(made), typeid(THintWindow));
    return 0;
}

// Holds a hint window made by someone else and forgets it when told it went.
class Holder : public TComponent
{
public:
    Holder() : TComponent(nullptr) {}
    void Keep(THintWindow* window)
    {
        held = window;
        // Asks the window to tell this holder when it is freed; Notification then clears held, so
        // it never points to a freed window.
        held->FreeNotification(this);
    }
    THintWindow* held = nullptr;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // The base call comes first, then held is cleared only for the window being removed.
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == held) held = nullptr;
    }
};

TEST(HintWindowClassScopeTest, TheNewestServesAndEachScopeTakesOutOnlyItsOwn)
{
    using pal::HintWindowClassScope;
    // Saved at the start, so the loop can show the scopes never write
    // TApplication::HintWindowClass itself.
    const THintWindowClass library = TApplication::HintWindowClass;
    EXPECT_EQ(Serving(), 0);
    // Both orders are run because a scope must take out only its own class, whichever scope ends
    // first.
    for (bool olderEndsFirst : {true, false})
    {
        SCOPED_TRACE(olderEndsFirst ? "older ends first" : "newer ends first");
        auto older = std::make_unique<HintWindowClassScope>(MakeFirst);
        EXPECT_EQ(Serving(), 1);
        auto newer = std::make_unique<HintWindowClassScope>(MakeSecond);
        EXPECT_EQ(Serving(), 2);
        if (olderEndsFirst)
        {
            older.reset();
            EXPECT_EQ(Serving(), 2) << "the newer one's class stays";
        }
        else
        {
            newer.reset();
            EXPECT_EQ(Serving(), 1) << "the older one's class comes back";
        }
        // Resetting a scope that is already reset does nothing, so both lines are safe in both
        // orders.
        older.reset();
        newer.reset();
        EXPECT_EQ(Serving(), 0);
        EXPECT_EQ(TApplication::HintWindowClass, library) << "the library's class is never replaced";
    }
}

TEST(HintWindowClassScopeTest, AScopeFreesTheWindowsMadeThroughItsClassAndNoOthers)
{
    using pal::HintWindowClassScope;
    TObjectPtr<Holder> owner(make<Holder>());
    TObjectPtr<Holder> holder(make<Holder>());
    TObjectPtr<Holder> freedEarly(make<Holder>());
    // Made before any scope exists, so it has the library's class and no scope claims it.
    TObjectPtr<THintWindow> libraryOne(HintWindowClassScope::Make(nullptr));

    auto older = std::make_unique<HintWindowClassScope>(MakeFirst);
    THintWindow* first = HintWindowClassScope::Make(nullptr);
    holder->Keep(first);
    auto newer = std::make_unique<HintWindowClassScope>(MakeSecond);
    // Made through the newer scope with an owner, which shows up as the owner's only component.
    THintWindow* owned = HintWindowClassScope::Make(owner.get());
    ASSERT_EQ(owner->ComponentCount(), 1);
    ASSERT_EQ(owner->Components(0), owned);
    THintWindow* early = HintWindowClassScope::Make(nullptr);
    freedEarly->Keep(early);
    // Freed by hand while its scope is alive; the holder is told and clears its pointer.
    early->Free();
    EXPECT_EQ(freedEarly->held, nullptr);

    // Ending the newer scope frees only what it made that is still alive. The owner loses its
    // component, and the older scope's window stays.
    newer.reset();
    EXPECT_EQ(owner->ComponentCount(), 0) << "the owner heard that its window went";
    EXPECT_EQ(holder->held, first) << "the older scope's window stays";

    older.reset();
    EXPECT_EQ(holder->held, nullptr) << "the holder heard that its window went";
    holder->Keep(HintWindowClassScope::Make(nullptr));
    const THintWindow& next = *holder->held;
    EXPECT_EQ(typeid(next), typeid(THintWindow)) << "the next one is the library's";
    // The next window is not made through any scope, so the test frees it itself.
    holder->held->Free();

    EXPECT_TRUE(libraryOne->ClassIs<THintWindow>()) << "a library window is nobody's to free";
}

} // namespace
