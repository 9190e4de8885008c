/*
 * Checks TList, a list of untyped pointers, and TBits, a bit set that grows when written past its
 * end, including the index checks that throw EListError and EBitsError with fixed messages. Each
 * test chains its steps, so every expectation depends on the state left by the steps before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/bits.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"

namespace
{

TEST(List, AddInsertDeleteAndErrors)
{
    int a = 1, b = 2, c = 3;
    TList list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&c), 1);
    list.Insert(1, &b);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Last(), &c);
    EXPECT_EQ(list.IndexOf(&c), 2);
    EXPECT_EQ(list.Remove(&b), 1);
    EXPECT_EQ(list.Remove(&b), -1);
    list.Exchange(0, 1);
    EXPECT_EQ(list.Items(0), &c);
    list.Add(nullptr);
    list.Add(&b);
    // The list here is c, a, null, b. Moving index 3 to 0 gives b, c, a, null, and Pack then drops
    // the null, leaving three items.
    list.Move(3, 0);
    EXPECT_EQ(list.Items(0), &b);
    list.Pack();
    EXPECT_EQ(list.Count(), 3);
    list.SetItems(1, &a);
    EXPECT_EQ(list.Extract(&a), &a);
    EXPECT_GE(list.Capacity(), list.Count());
    try
    {
        list.Items(7);
        FAIL() << "no exception";
    }
    catch (const EListError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "List index out of bounds (7)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Insert(9, &a), EListError);
    EXPECT_THROW(list.SetCount(-1), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_THROW(list.First(), EListError);
}

TEST(List, SortAndCount)
{
    int values[] = {5, 3, 9, 1, 3};
    TList list;
    for (int& v : values)
        list.Add(&v);
    // The comparator returns a negative, zero or positive difference. The two 3s keep their
    // original order, which is checked below by address.
    list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
    std::vector<int> sorted;
    for (int i = 0; i < list.Count(); ++i)
        sorted.push_back(*static_cast<int*>(list[i]));
    EXPECT_EQ(sorted, (std::vector<int>{1, 3, 3, 5, 9}));
    EXPECT_EQ(list[1], &values[1]); // stable
    list.SetCount(7);
    EXPECT_EQ(list[6], nullptr);
    list.SetCount(2);
    EXPECT_EQ(list.Count(), 2);
    list.SetCapacity(100000000); // promised, not allocated
    EXPECT_EQ(list.Capacity(), 100000000);
    EXPECT_THROW(list.SetCapacity(1), EListError);
}

TEST(Bits, GrowOpenBitAndErrors)
{
    TBits bits;
    EXPECT_EQ(bits.Size(), 0);
    EXPECT_EQ(bits.OpenBit(), 0);
    bits.SetBits(0, true);
    bits.SetBits(1, true);
    // Setting past the end grows the set, so setting bit 5 makes the size 6 with bits 2 to 4
    // clear, and OpenBit returns the first clear index.
    bits.SetBits(5, true);
    EXPECT_EQ(bits.Size(), 6);
    EXPECT_EQ(bits.OpenBit(), 2);
    EXPECT_TRUE(bits[5]);
    EXPECT_FALSE(bits.Bits(4));
    bits.SetSize(2);
    EXPECT_EQ(bits.OpenBit(), 2);
    try
    {
        bits.Bits(-1);
        FAIL() << "no exception";
    }
    catch (const EBitsError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "Bits index out of range");
    }
    EXPECT_THROW(bits.SetBits(-1, true), EBitsError);
    // Reading past the end does not grow the set; it throws instead.
    EXPECT_THROW(bits.Bits(2), EBitsError);
    EXPECT_THROW(bits.SetSize(-3), EBitsError);
    EXPECT_THROW(bits.SetBits(TBits::MaxSize, true), EBitsError);
}

} // namespace
