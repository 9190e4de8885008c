/*
 * A set over a fixed range of enumeration or integer values, stored as one 64-bit mask where bit i
 * stands for member minEl + i. Members outside minEl..maxEl map to no bit, so adding or removing
 * them changes nothing and Contains reports false. FromBits masks off bits beyond the range, so
 * every set built by the operators holds only in-range bits.
 */
#pragma once
// Set<T, minEl, maxEl>: the class library's set type over an enumeration (or small integers),
// members minEl..maxEl (at most 64 of them).

#include <cstdint>
#include <initializer_list>

template <class T, int minEl, int maxEl>
class Set
{
    static_assert(maxEl >= minEl && maxEl - minEl < 64, "a set holds at most 64 members");

public:
    Set() = default;
    // Adds each listed member; out-of-range members are dropped, as with <<.
    Set(std::initializer_list<T> members)
    {
        for (T m : members)
            *this << m;
    }

    Set& operator<<(T member)
    {
        m_bits |= Bit(member);
        return *this;
    }
    Set& operator>>(T member)
    {
        m_bits &= ~Bit(member);
        return *this;
    }
    bool Contains(T member) const { return (m_bits & Bit(member)) != 0; }
    bool Empty() const { return m_bits == 0; }
    Set& Clear()
    {
        m_bits = 0;
        return *this;
    }

    // Union, intersection and difference of the two masks.
    Set operator+(const Set& o) const { return FromBits(m_bits | o.m_bits); }
    Set operator*(const Set& o) const { return FromBits(m_bits & o.m_bits); }
    Set operator-(const Set& o) const { return FromBits(m_bits & ~o.m_bits); }
    Set& operator+=(const Set& o)
    {
        m_bits |= o.m_bits;
        return *this;
    }
    Set& operator*=(const Set& o)
    {
        m_bits &= o.m_bits;
        return *this;
    }
    Set& operator-=(const Set& o)
    {
        m_bits &= ~o.m_bits;
        return *this;
    }
    friend bool operator==(const Set& a, const Set& b) { return a.m_bits == b.m_bits; }

    // Bit i stands for member minEl + i (the layout the component streaming uses).
    uint64_t ToBits() const { return m_bits; }
    static Set FromBits(uint64_t bits)
    {
        Set s;
        s.m_bits = bits & Mask();
        return s;
    }
    static constexpr int MinEl = minEl;
    static constexpr int MaxEl = maxEl;

private:
    static constexpr uint64_t Mask()
    {
        // The full 64-member range is a special case because shifting a 64-bit value by 64 is
        // undefined; for minEl 0 and maxEl 2 the mask is (1 << 3) - 1 = 7.
        return maxEl - minEl == 63 ? ~uint64_t(0) : ((uint64_t(1) << (maxEl - minEl + 1)) - 1);
    }
    static uint64_t Bit(T member)
    {
        int i = static_cast<int>(member);
        // Example: in Set<T, 1, 3>, member 2 gives bit 1, value 2, and members 0 or 4 give 0.
        return i < minEl || i > maxEl ? 0 : uint64_t(1) << (i - minEl);
    }

    uint64_t m_bits = 0;
};
