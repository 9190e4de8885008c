#pragma once
// TObject: the root of the class library's object model, with two-phase construction
// (make<T>: new, then AfterConstruction) and destruction through BeforeDestruction (Free).

#include <memory>
#include <typeinfo>
#include <utility>

#include "platform/rtl/ustring.h"

class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // Called by make<T> once the whole constructor chain has run.
    virtual void AfterConstruction() {}
    // Called by Free (and by an owner destroying its components) while the object is still whole.
    virtual void BeforeDestruction() {}

    // BeforeDestruction, then delete. Objects made with make<T> are destroyed this way.
    void Free();

    // The class name without namespaces ("TComponent", "Column" for config::Column).
    UnicodeString ClassName() const;
    const std::type_info& ClassType() const { return typeid(*this); }
    // Exact class identity: true only for T itself, not for classes derived from T.
    template <class T>
    bool ClassIs() const
    {
        return typeid(*this) == typeid(T);
    }
    // T or a class derived from T.
    template <class T>
    bool InheritsFrom() const
    {
        return dynamic_cast<const T*>(this) != nullptr;
    }
};

namespace pal
{
// Class name of a C++ type, demangled and stripped of namespaces and template arguments' scopes.
UnicodeString ClassNameOf(const std::type_info& type);
} // namespace pal

// Two-phase construction: the object is complete (every constructor has run) before
// AfterConstruction. When AfterConstruction raises, the object is deleted and the exception goes on.
template <class T, class... Args>
T* make(Args&&... args)
{
    T* object = new T(std::forward<Args>(args)...);
    try
    {
        object->AfterConstruction();
    }
    catch (...)
    {
        delete object;
        throw;
    }
    return object;
}

// Frees the object (BeforeDestruction, then delete) when it is not null, and clears the pointer.
template <class T>
void FreeAndNil(T*& object)
{
    T* p = object;
    object = nullptr;
    if (p) p->Free();
}

// Deleter for sole owners of class-library objects: destruction goes through Free.
struct TObjectDeleter
{
    void operator()(TObject* object) const
    {
        if (object) object->Free();
    }
};

template <class T>
using TObjectPtr = std::unique_ptr<T, TObjectDeleter>;

// make<T> wrapped in a sole owner.
template <class T, class... Args>
TObjectPtr<T> MakeOwned(Args&&... args)
{
    return TObjectPtr<T>(make<T>(std::forward<Args>(args)...));
}
