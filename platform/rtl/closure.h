#pragma once
// Closure<R(A...)>: the class library's event type (a method pointer bound to its object).
// Bound to an object and one of its member functions, or to any callable (a lambda). Copyable;
// Assigned() tells whether a handler is set; a handler taken out into a variable can be put back.
// Two closures are equal when bound to the same object and member function, or when one is a
// copy of the other. By convention the first argument of an event is its sender.
//
//   TNotifyEvent e(form, &TMyForm::ButtonClick);   // or: TNotifyEvent e = [](TObject*) { ... };
//   TNotifyEvent saved = button->OnClick; button->OnClick = nullptr; ...; button->OnClick = saved;

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/rtl/exceptions.h"

class TObject;

namespace pal
{
inline uint64_t NextClosureSerial()
{
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}
} // namespace pal

template <class Signature>
class Closure;

template <class R, class... A>
class Closure<R(A...)>
{
public:
    Closure() = default;
    Closure(std::nullptr_t) {}

    template <class C, class M>
    requires std::is_member_function_pointer_v<M> Closure(C* object, M method)
        : m_fn([object, method](A... args) -> R { return (object->*method)(std::forward<A>(args)...); }),
          m_object(object)
    {
        static_assert(sizeof(M) <= sizeof(m_method), "member function pointer too large");
        std::memcpy(m_method.data(), &method, sizeof(M));
    }

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Closure> && !std::is_null_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, F&, A...>) Closure(F f)
        : m_fn(std::move(f)), m_serial(pal::NextClosureSerial())
    {
    }

    bool Assigned() const { return static_cast<bool>(m_fn); }
    explicit operator bool() const { return Assigned(); }

    // Calling an unassigned closure raises EInvalidOperation.
    R operator()(A... args) const
    {
        if (!m_fn) throw EInvalidOperation(u"Event handler is not assigned");
        return m_fn(std::forward<A>(args)...);
    }

    // The object a member handler is bound to (null for other callables).
    const void* Object() const { return m_object; }

    friend bool operator==(const Closure& a, const Closure& b)
    {
        if (!a.m_fn || !b.m_fn) return !a.m_fn && !b.m_fn;
        if (a.m_object || b.m_object) return a.m_object == b.m_object && a.m_method == b.m_method;
        return a.m_serial == b.m_serial;
    }
    friend bool operator==(const Closure& a, std::nullptr_t) { return !a.m_fn; }

private:
    std::function<R(A...)> m_fn;
    const void* m_object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> m_method{};
    uint64_t m_serial = 0;
};

using TNotifyEvent = Closure<void(TObject* sender)>;
