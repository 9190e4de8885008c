/*
 * Declares the exception hierarchy as std::exception subclasses, each holding its message both as
 * UnicodeString and as UTF-8 for what(). Every derived class is a one-line macro expansion that
 * inherits its base's constructors. All of them are therefore built from a message and can be
 * caught through any ancestor, e.g. a handler for EIntError also catches EDivByZero.
 */
#pragma once
// The class library's exception hierarchy. Every exception carries a Message.

#include <exception>
#include <string>

#include "platform/rtl/ustring.h"

class Exception : public std::exception
{
public:
    // The UTF-8 copy is kept as a member so the pointer what() returns stays valid as long as the
    // exception object.
    explicit Exception(const UnicodeString& message) : m_message(message), m_what(message.utf8()) {}
    // Formats the message with the platform printf (Microsoft conventions).
    static UnicodeString FormatMessage(const char16_t* fmt, ...);

    const UnicodeString& Message() const { return m_message; }
    // Both copies are replaced together so what() always matches Message().
    void SetMessage(const UnicodeString& message)
    {
        m_message = message;
        m_what = message.utf8();
    }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    UnicodeString m_message;
    std::string m_what;
};

// using Base::Base inherits the message constructor; the new class adds no members, so catching it
// by a base type loses nothing.
#define PAL_DECLARE_EXCEPTION(Name, Base)                                                                    \
    class Name : public Base                                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

// The base named here decides which handlers catch it: EFCreateError and EFOpenError are
// EFileStreamError and EStreamError, but not EInOutError.
PAL_DECLARE_EXCEPTION(EAbort, Exception)
PAL_DECLARE_EXCEPTION(EConvertError, Exception)
PAL_DECLARE_EXCEPTION(EArgumentException, Exception)
PAL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
PAL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
PAL_DECLARE_EXCEPTION(EInvalidPointer, Exception)
PAL_DECLARE_EXCEPTION(EInvalidCast, Exception)
PAL_DECLARE_EXCEPTION(ENotSupportedException, Exception)
PAL_DECLARE_EXCEPTION(EListError, Exception)
PAL_DECLARE_EXCEPTION(EStringListError, Exception)
PAL_DECLARE_EXCEPTION(EBitsError, Exception)
PAL_DECLARE_EXCEPTION(EOutOfMemory, Exception)
PAL_DECLARE_EXCEPTION(EExternal, Exception)
PAL_DECLARE_EXCEPTION(EIntError, EExternal)
PAL_DECLARE_EXCEPTION(EDivByZero, EIntError)
PAL_DECLARE_EXCEPTION(ERangeError, EIntError)
PAL_DECLARE_EXCEPTION(EIntOverflow, EIntError)
PAL_DECLARE_EXCEPTION(EMathError, EExternal)
PAL_DECLARE_EXCEPTION(EZeroDivide, EMathError)
PAL_DECLARE_EXCEPTION(EOverflow, EMathError)
PAL_DECLARE_EXCEPTION(EInOutError, Exception)
PAL_DECLARE_EXCEPTION(EOSError, Exception)
PAL_DECLARE_EXCEPTION(EStreamError, Exception)
PAL_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
PAL_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
PAL_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
PAL_DECLARE_EXCEPTION(EReadError, EStreamError)
PAL_DECLARE_EXCEPTION(EWriteError, EStreamError)
PAL_DECLARE_EXCEPTION(EFilerError, EStreamError)
PAL_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
PAL_DECLARE_EXCEPTION(EMethodNotFound, EFilerError)
PAL_DECLARE_EXCEPTION(EInvalidImage, EFilerError)
PAL_DECLARE_EXCEPTION(EPropertyError, Exception)
PAL_DECLARE_EXCEPTION(EComponentError, Exception)

#undef PAL_DECLARE_EXCEPTION

namespace pal
{
// Raises EListError "List index out of bounds (%d)".
[[noreturn]] void ListIndexError(int index);
} // namespace pal
