/*
 * Keeps the identifier maps of integer constants. It offers linear lookups over arrays the caller
 * supplies, and a process-wide table from type name to its pair of conversion functions, with
 * every table access taken under one mutex.
 */
#include "platform/rtl/ident_map.h"

#include <map>
#include <mutex>
#include <utility>

namespace
{

struct IntConsts
{
    TIdentToInt identToInt = nullptr;
    TIntToIdent intToIdent = nullptr;
};

// Function-local statics are built on first use, so registrations made from other files' static
// initializers find them ready.
std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<UnicodeString, IntConsts>& Registry()
{
    static std::map<UnicodeString, IntConsts> registry;
    return registry;
}

} // namespace

bool IdentToInt(const UnicodeString& ident, int& value, const TIdentMapEntry* map, size_t count)
{
    // Scans in array order. value is left untouched when no entry matches.
    for (size_t i = 0; i < count; ++i)
        if (ident.CompareIC(map[i].Name) == 0)
        {
            value = map[i].Value;
            return true;
        }
    return false;
}

bool IntToIdent(int value, UnicodeString& ident, const TIdentMapEntry* map, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (map[i].Value == value)
        {
            ident = map[i].Name;
            return true;
        }
    return false;
}

void RegisterIntegerConsts(const UnicodeString& intType, TIdentToInt identToInt, TIntToIdent intToIdent)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    // operator[] inserts a new entry or overwrites both functions of an existing one.
    Registry()[intType] = IntConsts{identToInt, intToIdent};
}

TIdentToInt FindIdentToInt(const UnicodeString& intType)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto it = Registry().find(intType);
    // nullptr for an unregistered type; otherwise the registered pointer, which may itself be
    // nullptr.
    return it == Registry().end() ? nullptr : it->second.identToInt;
}

TIntToIdent FindIntToIdent(const UnicodeString& intType)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto it = Registry().find(intType);
    return it == Registry().end() ? nullptr : it->second.intToIdent;
}
