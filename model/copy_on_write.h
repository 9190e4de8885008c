#pragma once
// A value whose copies share one block until one of them changes: copying is a count, and the
// holder that edits a shared block takes a copy of its own first. Holders on other threads may
// read a block while its owner goes on; only the owner edits.

#include <atomic>
#include <memory>

template <class T>
class CopyOnWrite
{
public:
    CopyOnWrite() = default;
    explicit CopyOnWrite(T value) : m_value(std::make_shared<T>(std::move(value))) {}

    const T& operator*() const { return m_value ? *m_value : Empty(); }
    const T* operator->() const { return &**this; }

    // The value to change, no longer shared with any other holder.
    T& Edit()
    {
        if (!m_value)
            m_value = std::make_shared<T>();
        else if (m_value.use_count() != 1)
            m_value = std::make_shared<T>(*m_value);
        else
            // The last other holder let go: what it read comes before what is changed now.
            std::atomic_thread_fence(std::memory_order_acquire);
        return *m_value;
    }

    CopyOnWrite& operator=(T value)
    {
        m_value = std::make_shared<T>(std::move(value));
        return *this;
    }
    void Clear() { m_value.reset(); }

private:
    static const T& Empty()
    {
        static const T empty;
        return empty;
    }

    std::shared_ptr<T> m_value;
};
