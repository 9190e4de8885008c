/*
 * Checks Zm_Circular_Buffer as a fixed-capacity ring of void pointers. push_head adds at the head
 * and fails when the ring is full, and pop_tail returns the oldest item or nullptr. A one-way end
 * flag lets a producer tell a consumer that no more items will come. The tests pin the head index,
 * the wrap-around, the zero-capacity edge and a two-thread hand-off.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "zm/base/zm_circular_buffer.h"

namespace
{

TEST(ZmCircularBuffer, PushesUntilFullAndPopsInOrder)
{
    Zm_Circular_Buffer ring(3, false);
    int items[4] = {1, 2, 3, 4};
    EXPECT_TRUE(ring.is_empty());
    // The head starts one before slot 0, at capacity minus one: with capacity 3 it is 2, and the
    // first push moves it to 0.
    EXPECT_EQ(ring.head, 2u);
    EXPECT_TRUE(ring.push_head(&items[0]));
    EXPECT_EQ(ring.head, 0u);
    EXPECT_TRUE(ring.push_head(&items[1]));
    EXPECT_TRUE(ring.push_head(&items[2]));
    EXPECT_TRUE(ring.is_full());
    EXPECT_FALSE(ring.push_head(&items[3]));
    EXPECT_EQ(ring.pop_tail(), &items[0]);
    EXPECT_TRUE(ring.push_head(&items[3])); // wraps around
    EXPECT_EQ(ring.pop_tail(), &items[1]);
    EXPECT_EQ(ring.pop_tail(), &items[2]);
    EXPECT_EQ(ring.pop_tail(), &items[3]);
    EXPECT_EQ(ring.pop_tail(), nullptr);
    EXPECT_TRUE(ring.is_empty());
}

TEST(ZmCircularBuffer, ZeroCapacityIsEmptyAndFull)
{
    Zm_Circular_Buffer ring(0, true);
    int x = 0;
    EXPECT_TRUE(ring.is_empty());
    EXPECT_TRUE(ring.is_full());
    EXPECT_FALSE(ring.push_head(&x));
    EXPECT_EQ(ring.pop_tail(), nullptr);
}

TEST(ZmCircularBuffer, NullItemLooksLikeEmpty)
{
    Zm_Circular_Buffer ring(2, false);
    EXPECT_TRUE(ring.push_head(nullptr));
    EXPECT_FALSE(ring.is_empty());
    // A stored nullptr pops as nullptr, so only is_empty tells a null item from an empty ring.
    EXPECT_EQ(ring.pop_tail(), nullptr);
    EXPECT_TRUE(ring.is_empty());
}

TEST(ZmCircularBuffer, EndOfBufferIsSetOnce)
{
    Zm_Circular_Buffer ring(1, false);
    EXPECT_FALSE(ring.get_end_of_buffer());
    ring.set_end_of_buffer();
    EXPECT_TRUE(ring.get_end_of_buffer());
    ring.set_end_of_buffer();
    EXPECT_TRUE(ring.get_end_of_buffer());
}

TEST(ZmCircularBuffer, ProducerAndConsumerWithLock)
{
    Zm_Circular_Buffer ring(4, true);
    constexpr int kItems = 2000;
    std::vector<int> values(kItems);
    std::thread producer(
        [&]
        {
            for (int i = 0; i < kItems; ++i)
            {
                values[i] = i;
                while (!ring.push_head(&values[i]))
                    std::this_thread::yield();
            }
            ring.set_end_of_buffer();
        });
    std::vector<int> got;
    // The loop stops only when the end flag is set and the ring is empty. The flag is read before
    // is_empty because the producer sets it after its last push, so once it reads true an empty
    // ring means every item was taken.
    for (;;)
    {
        void* item = ring.pop_tail();
        if (item)
            got.push_back(*static_cast<int*>(item));
        else if (ring.get_end_of_buffer() && ring.is_empty())
            break;
        else
            std::this_thread::yield();
    }
    producer.join();
    ASSERT_EQ(got.size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(got[i], i);
}

} // namespace
