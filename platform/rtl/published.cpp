/*
 * Answers questions about single table entries by their kind, walks table chains from a class to
 * its bases, and copies published values between objects through the entries' accessors.
 */
#include "platform/rtl/published.h"

namespace pal
{

bool PropInfo::IsOrdinal() const
{
    switch (Kind)
    {
    case PropKind::Integer:
    case PropKind::Int64:
    case PropKind::Boolean:
    case PropKind::Enumeration:
    case PropKind::Set:
    case PropKind::Currency:
        return true;
    default:
        return false;
    }
}

bool PropInfo::IsFloat() const
{
    return Kind == PropKind::Double || Kind == PropKind::Single || Kind == PropKind::Extended ||
           Kind == PropKind::DateTime;
}

bool PropInfo::HasSetter() const
{
    // The setter asked for is the one matching the kind; Object kinds fall through to SetObject.
    if (IsOrdinal()) return static_cast<bool>(SetOrd);
    if (IsFloat()) return static_cast<bool>(SetFloat);
    if (IsString()) return static_cast<bool>(SetStr);
    return static_cast<bool>(SetObject);
}

bool PropInfo::IsStored(const TPersistent& instance) const
{
    // Stored(false) wins over any StoredIf function; with neither, the property is stored.
    if (!StoredConst) return false;
    return !StoredFn || StoredFn(instance);
}

std::vector<const PropInfo*> PropertyTable::All() const
{
    // Recursion puts the root base's entries first, then each class's own.
    std::vector<const PropInfo*> result = m_parent ? m_parent->All() : std::vector<const PropInfo*>();
    for (const PropInfo& p : m_own)
        result.push_back(&p);
    return result;
}

const PropInfo* PropertyTable::Find(const UnicodeString& name) const
{
    // The most derived table comes first, so its entry hides a base entry of the same name.
    for (const PropertyTable* t = this; t; t = t->m_parent)
        for (const PropInfo& p : t->m_own)
            if (p.Name.CompareIC(name) == 0) return &p;
    return nullptr;
}

void AssignPublished(TPersistent& dest, const TPersistent& source)
{
    const PropertyTable* table = dest.PublishedProperties();
    if (!table) return;
    // The accessors of dest's table may only be used on objects of its class.
    const PropertyTable* t = source.PublishedProperties();
    // The source passes only when dest's table is its own table or one of that table's parents.
    while (t && t != table)
        t = t->Parent();
    if (!t)
        throw EConvertError(Exception::FormatMessage(u"Cannot assign a %s to a %s",
                                                     source.ClassName().c_str(), dest.ClassName().c_str()));
    for (const PropInfo* p : table->All())
    {
        if (p->Kind == PropKind::Object)
        {
            TPersistent* to = p->GetObject(dest);
            TPersistent* from = p->GetObject(source);
            // An existing nested object takes the other's values by Assign; only when either side
            // has none is the pointer set, possibly to null, and without SetObject it is left
            // alone.
            if (to && from)
                to->Assign(from);
            else if (p->SetObject)
                p->SetObject(dest, from);
            continue;
        }
        if (!p->HasSetter()) continue;
        if (p->IsOrdinal())
            p->SetOrd(dest, p->GetOrd(source));
        else if (p->IsFloat())
            p->SetFloat(dest, p->GetFloat(source));
        else
            p->SetStr(dest, p->GetStr(source));
    }
}

} // namespace pal
