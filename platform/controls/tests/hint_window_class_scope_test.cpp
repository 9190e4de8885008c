// Hint-window classes installed by scopes: the newest serves, and each scope takes only its own
// class out, whichever ends first.

#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/forms.h"
#include "platform/controls/hint_window_class_scope.h"

namespace
{

THintWindow* MakeFirst(TComponent* owner)
{
    return make<THintWindow>(owner);
}

THintWindow* MakeSecond(TComponent* owner)
{
    return make<THintWindow>(owner);
}

TEST(HintWindowClassScopeTest, TheNewestServesAndEachScopeTakesOutOnlyItsOwn)
{
    using pal::HintWindowClassScope;
    const THintWindowClass library = TApplication::HintWindowClass;
    EXPECT_EQ(HintWindowClassScope::Current(), library);
    for (bool olderEndsFirst : {true, false})
    {
        SCOPED_TRACE(olderEndsFirst ? "older ends first" : "newer ends first");
        auto older = std::make_unique<HintWindowClassScope>(MakeFirst);
        EXPECT_EQ(HintWindowClassScope::Current(), MakeFirst);
        auto newer = std::make_unique<HintWindowClassScope>(MakeSecond);
        EXPECT_EQ(HintWindowClassScope::Current(), MakeSecond);
        if (olderEndsFirst)
        {
            older.reset();
            EXPECT_EQ(HintWindowClassScope::Current(), MakeSecond) << "the newer one's class stays";
        }
        else
        {
            newer.reset();
            EXPECT_EQ(HintWindowClassScope::Current(), MakeFirst) << "the older one's class comes back";
        }
        older.reset();
        newer.reset();
        EXPECT_EQ(HintWindowClassScope::Current(), library);
        EXPECT_EQ(TApplication::HintWindowClass, library) << "the library's class is never replaced";
    }
}

} // namespace
