#pragma once
// The class library's reference-counted interface pointer (DelphiInterface) and the counting base
// of the interfaces that use it. Unlike the original, going through a null pointer raises
// EInvalidPointer instead of faulting.

#include <cstddef>
#include <utility>

#include "platform/rtl/exceptions.h"

class IInterface
{
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    virtual ~IInterface() = default;
};

// Counts references and deletes the object when the last one goes.
template <class Base>
class TInterfacedObjectOf : public Base
{
public:
    int AddRef() override { return ++m_refCount; }
    int Release() override
    {
        const int count = --m_refCount;
        if (count == 0) delete this;
        return count;
    }
    int RefCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};

template <class T>
class DelphiInterface
{
public:
    DelphiInterface() = default;
    DelphiInterface(std::nullptr_t) {}
    DelphiInterface(T* p) : m_p(p)
    {
        if (m_p) m_p->AddRef();
    }
    template <class U>
    DelphiInterface(const DelphiInterface<U>& o) : DelphiInterface(static_cast<T*>(o.get()))
    {
    }
    DelphiInterface(const DelphiInterface& o) : DelphiInterface(o.m_p) {}
    DelphiInterface(DelphiInterface&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~DelphiInterface()
    {
        if (m_p) m_p->Release();
    }
    DelphiInterface& operator=(DelphiInterface o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }

    T* operator->() const
    {
        if (!m_p) throw EInvalidPointer(u"Access through a nil interface");
        return m_p;
    }
    T& operator*() const { return *operator->(); }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    friend bool operator==(const DelphiInterface& a, const DelphiInterface& b) { return a.m_p == b.m_p; }
    friend bool operator==(const DelphiInterface& a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};
