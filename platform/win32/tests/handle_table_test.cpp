/*
 * Tests a table that maps opaque handle values to object pointers, each entry tagged with a kind.
 * Lookup succeeds only for a live handle under the kind it was added with. Remove returns the
 * object only once, and a slot that is reused later gets a different handle value, so old handles
 * keep failing. Handles lists the live handles of a kind.
 */
#include "platform/win32/handle_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

using pal::HandleKind;
using pal::HandleTable;

TEST(HandleTable, LiveHandleFindsItsObjectOnlyUnderItsKind)
{
    HandleTable table;
    int object = 0;
    void* h = table.Add(HandleKind::File, &object);
    ASSERT_NE(h, nullptr);
    // Handle values have the low two bits clear and lie below 2^31, so each fits a positive 32-bit
    // value.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h) & 3, 0u);
    EXPECT_LT(reinterpret_cast<uintptr_t>(h), uintptr_t(1) << 31);
    // Small integers mean other things where a handle goes (COLOR_xxx + 1 for a brush, ...).
    EXPECT_GE(reinterpret_cast<uintptr_t>(h), uintptr_t(0x10000));
    EXPECT_EQ(table.Lookup(h, HandleKind::File), &object);
    EXPECT_EQ(table.Lookup(h, HandleKind::Window), nullptr);
    EXPECT_EQ(table.Lookup(nullptr, HandleKind::File), nullptr);
    EXPECT_EQ(table.Lookup(reinterpret_cast<void*>(intptr_t(-1)), HandleKind::File), nullptr);
    // A value one past a real handle is rejected, not rounded to that handle.
    EXPECT_EQ(table.Lookup(reinterpret_cast<char*>(h) + 1, HandleKind::File), nullptr);
    // A null object cannot be registered.
    EXPECT_EQ(table.Add(HandleKind::File, nullptr), nullptr);
}

TEST(HandleTable, StaleHandleFailsEvenWhenItsSlotServesAnotherObject)
{
    HandleTable table;
    int first = 1;
    void* stale = table.Add(HandleKind::GdiObject, &first);
    EXPECT_EQ(table.Remove(stale, HandleKind::GdiObject), &first);
    EXPECT_EQ(table.Remove(stale, HandleKind::GdiObject), nullptr);
    EXPECT_EQ(table.Lookup(stale, HandleKind::GdiObject), nullptr);

    // Churn until the stale slot is handed out again: its new handle differs, the old one stays dead.
    std::set<void*> live;
    int other = 2;
    // Odd rounds remove their handle at once and even rounds keep theirs, so 500 of the 1000
    // handles remain live at the end.
    for (int i = 0; i < 1000; ++i)
    {
        void* h = table.Add(HandleKind::GdiObject, &other);
        ASSERT_NE(h, stale);
        ASSERT_GE(reinterpret_cast<uintptr_t>(h), uintptr_t(0x10000));
        EXPECT_EQ(table.Lookup(stale, HandleKind::GdiObject), nullptr);
        if (i % 2)
            table.Remove(h, HandleKind::GdiObject);
        else
            live.insert(h);
    }
    for (void* h : live)
        EXPECT_EQ(table.Lookup(h, HandleKind::GdiObject), &other);
    EXPECT_EQ(table.Handles(HandleKind::GdiObject).size(), live.size());
}
