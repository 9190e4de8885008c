/*
 * A process-wide map from upper-cased class name to creation entry, guarded by one mutex.
 * Registering, unregistering and looking up all upper-case the name, so matching ignores case;
 * FindClass is GetClass plus an exception.
 */
#include "platform/rtl/class_registry.h"

#include <map>
#include <mutex>

#include "platform/rtl/exceptions.h"

namespace
{

struct Registry
{
    std::mutex lock;
    std::map<UnicodeString, TComponentClass> classes; // by upper-case name
};

Registry& TheRegistry()
{
    // The registry is built on first use, and C++ makes that initialization thread-safe, so
    // registrations made during static initialization of other files find it ready.
    static Registry registry;
    return registry;
}

} // namespace

namespace pal
{

void RegisterComponentClass(const UnicodeString& name, TComponentClass cls)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Registering a name again replaces the earlier entry.
    r.classes[name.UpperCase()] = cls;
}

void UnRegisterComponentClass(const UnicodeString& name)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.classes.erase(name.UpperCase());
}

} // namespace pal

TComponentClass GetClass(const UnicodeString& className)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.classes.find(className.UpperCase());
    // An unknown name gives a default TComponentClass, whose null Create makes it test false.
    return it == r.classes.end() ? TComponentClass() : it->second;
}

TComponentClass FindClass(const UnicodeString& className)
{
    TComponentClass cls = GetClass(className);
    if (!cls) throw EClassNotFound(Exception::FormatMessage(u"Class %s not found", className.c_str()));
    return cls;
}
