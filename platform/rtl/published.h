#pragma once
// Published properties: one static table per streamable class, in declaration order, listing each
// property's name, kind, accessors, declared default and "stored" rule. The component writer
// streams an object by its table (base classes first) and then by its DefineProperties; the
// reader finds properties by name (ignoring case) in the same tables.
//
// How a class publishes its properties:
//
//   class TFont : public TPersistent                       // or any TPersistent / TComponent
//   {
//   public:
//       static const pal::PropertyTable& StaticProperties();
//       const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
//       TColor Color() const;  void SetColor(TColor c);
//       int Size() const;      void SetSize(int s);
//       TFontStyles Style() const;  void SetStyle(TFontStyles s);   // Set<TFontStyle, fsBold, fsStrikeOut>
//       ...
//   };
//
//   const pal::PropertyTable& TFont::StaticProperties()
//   {
//       using P = pal::Publish<TFont>;
//       static const pal::PropertyTable table(nullptr /* TPersistent publishes nothing */, {
//           P::Integer(u"Charset", &TFont::Charset, &TFont::SetCharset).Default(1),
//           P::Integer(u"Color", &TFont::Color, &TFont::SetColor).Idents(u"TColor"),
//           P::Integer(u"Height", &TFont::Height, &TFont::SetHeight),          // no default: always written
//           P::String(u"Name", &TFont::Name, &TFont::SetName),                // written unless empty
//           P::Set(u"Style", &TFont::Style, &TFont::SetStyle, {u"fsBold", u"fsItalic", u"fsUnderline",
//           u"fsStrikeOut"})
//               .Default(TFontStyles()),
//       });
//       return table;
//   }
//
// A derived class passes its base's table as the parent: table(&TComponent::StaticProperties(), {...}).
// Accessors are member functions or any callables taking (const C&) / (C&, value), so indexed
// accessors are lambdas: P::Object(u"FontTitle", [](const C& c) { return c.Font(0); },
//                                              [](C& c, TFont* f) { c.set_font(0, f); }).
//
// As in the class library: an ordinal property (integer, boolean, enumeration, set) without a
// declared default is always written (NoDefault, the smallest 32-bit integer, declares none, so
// even that value is written); 64-bit integers and floating-point values default to 0, strings
// to empty; a property without a setter is not written; a class-typed property writes the
// properties of its object under dotted names ("FontTitle.Name") and, for a collection, the
// collection itself.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/ustring.h"

namespace pal
{

enum class PropKind
{
    Integer,
    Int64,
    Boolean,
    Enumeration,
    Set,
    Double,
    Single,
    Extended,
    Currency,
    DateTime,
    UString,
    AString,
    Object
};

constexpr int64_t NoDefault = INT32_MIN;

// Ordinal value of an accessor's type: bool, integers, enumerations, Set<> (bit n = ordinal n)
// and Currency (its ten-thousandths).
template <class V>
int64_t ToOrdinal(const V& v)
{
    if constexpr (std::is_same_v<V, bool>)
        return v ? 1 : 0;
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
        return static_cast<int64_t>(v);
    else if constexpr (std::is_same_v<V, ::Currency>)
        return v.Val;
    else
    {
        static_assert(V::MinEl >= 0, "set members must have non-negative ordinals");
        return static_cast<int64_t>(v.ToBits() << V::MinEl);
    }
}

template <class V>
V FromOrdinal(int64_t v)
{
    if constexpr (std::is_same_v<V, bool>)
        return v != 0;
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
        return static_cast<V>(v);
    else if constexpr (std::is_same_v<V, ::Currency>)
        return ::Currency::FromVal(v);
    else
        return V::FromBits(static_cast<uint64_t>(v) >> V::MinEl);
}

struct PropInfo
{
    PropInfo(const char16_t* name, PropKind kind) : Name(name), Kind(kind) {}

    UnicodeString Name;
    PropKind Kind;
    std::function<int64_t(const TPersistent&)> GetOrd; // Integer, Int64, Boolean, Enumeration, Set, Currency
    std::function<void(TPersistent&, int64_t)> SetOrd;
    std::function<double(const TPersistent&)> GetFloat; // Double, Single, Extended, DateTime
    std::function<void(TPersistent&, double)> SetFloat;
    std::function<UnicodeString(const TPersistent&)> GetStr; // UString, AString
    std::function<void(TPersistent&, const UnicodeString&)> SetStr;
    std::function<TPersistent*(const TPersistent&)> GetObject; // Object
    std::function<void(TPersistent&, TPersistent*)> SetObject;
    std::function<bool(const TPersistent&)> StoredFn;
    bool StoredConst = true;
    int64_t OrdDefault = NoDefault;
    double FloatDefault = 0;
    std::vector<UnicodeString> Names; // enumeration values / set members by ordinal
    UnicodeString IntType;            // integer type with an identifier map (ident_map.h)

    bool IsOrdinal() const;
    bool IsFloat() const;
    bool IsString() const { return Kind == PropKind::UString || Kind == PropKind::AString; }
    bool HasSetter() const;
    bool IsStored(const TPersistent& instance) const;

    // Modifiers, chained after the builders of Publish<C>.
    template <class V>
    PropInfo& Default(const V& v)
    {
        if constexpr (std::is_arithmetic_v<V>)
        {
            if (IsFloat())
                FloatDefault = static_cast<double>(v);
            else if (Kind == PropKind::Currency)
                OrdDefault = ::Currency(static_cast<double>(v)).Val;
            else
                OrdDefault = static_cast<int64_t>(v);
        }
        else
            OrdDefault = ToOrdinal(v);
        return *this;
    }
    PropInfo& Stored(bool stored)
    {
        StoredConst = stored;
        return *this;
    }
    template <class C>
    PropInfo& StoredIf(bool (C::*isStored)() const)
    {
        StoredFn = [isStored](const TPersistent& o) { return (static_cast<const C&>(o).*isStored)(); };
        return *this;
    }
    PropInfo& Idents(const UnicodeString& intType)
    {
        IntType = intType;
        return *this;
    }
};

class PropertyTable
{
public:
    PropertyTable(const PropertyTable* parent, std::initializer_list<PropInfo> properties)
        : m_parent(parent), m_own(properties)
    {
    }
    PropertyTable(const PropertyTable* parent, std::vector<PropInfo> properties)
        : m_parent(parent), m_own(std::move(properties))
    {
    }

    const PropertyTable* Parent() const { return m_parent; }
    const std::vector<PropInfo>& Own() const { return m_own; }
    // Every property, those of the base classes first.
    std::vector<const PropInfo*> All() const;
    // By name ignoring case, the most derived class first; null when absent.
    const PropInfo* Find(const UnicodeString& name) const;

private:
    const PropertyTable* m_parent;
    std::vector<PropInfo> m_own;
};

// Builders of table entries for class C. Getters: member functions or callables on const C&;
// setters: member functions or callables on (C&, value), or nullptr for a read-only property.
template <class C>
struct Publish
{
    template <class G, class S>
    static PropInfo Integer(const char16_t* name, G get, S set)
    {
        return Ordinal(PropKind::Integer, name, get, set);
    }
    template <class G, class S>
    static PropInfo Int64(const char16_t* name, G get, S set)
    {
        return Ordinal(PropKind::Int64, name, get, set).Default(0);
    }
    template <class G, class S>
    static PropInfo Boolean(const char16_t* name, G get, S set)
    {
        return Ordinal(PropKind::Boolean, name, get, set);
    }
    // names: the identifiers of the values 0, 1, 2...
    template <class G, class S>
    static PropInfo Enumeration(const char16_t* name, G get, S set,
                                std::initializer_list<const char16_t*> names)
    {
        PropInfo p = Ordinal(PropKind::Enumeration, name, get, set);
        for (const char16_t* n : names)
            p.Names.emplace_back(n);
        return p;
    }
    // names: the identifiers of the members with ordinals 0, 1, 2...
    template <class G, class S>
    static PropInfo Set(const char16_t* name, G get, S set, std::initializer_list<const char16_t*> names)
    {
        PropInfo p = Enumeration(name, get, set, names);
        p.Kind = PropKind::Set;
        return p;
    }
    template <class G, class S>
    static PropInfo Double(const char16_t* name, G get, S set)
    {
        return Float(PropKind::Double, name, get, set);
    }
    template <class G, class S>
    static PropInfo Single(const char16_t* name, G get, S set)
    {
        return Float(PropKind::Single, name, get, set);
    }
    template <class G, class S>
    static PropInfo Extended(const char16_t* name, G get, S set)
    {
        return Float(PropKind::Extended, name, get, set);
    }
    template <class G, class S>
    static PropInfo DateTime(const char16_t* name, G get, S set)
    {
        return Float(PropKind::DateTime, name, get, set);
    }
    template <class G, class S>
    static PropInfo Currency(const char16_t* name, G get, S set)
    {
        return Ordinal(PropKind::Currency, name, get, set).Default(0);
    }
    template <class G, class S>
    static PropInfo String(const char16_t* name, G get, S set)
    {
        return Text(PropKind::UString, name, get, set);
    }
    template <class G, class S>
    static PropInfo AnsiString(const char16_t* name, G get, S set)
    {
        return Text(PropKind::AString, name, get, set);
    }
    // A class-typed property: a TPersistent (nested properties), a TCollection or a TStrings.
    template <class G, class S>
    static PropInfo Object(const char16_t* name, G get, S set)
    {
        using V = ValueOf<G>;
        static_assert(std::is_pointer_v<V>, "an object property's getter answers a pointer");
        using T = std::remove_cv_t<std::remove_pointer_t<V>>;
        PropInfo p(name, PropKind::Object);
        p.GetObject = [get](const TPersistent& o) -> TPersistent*
        { return const_cast<T*>(std::invoke(get, static_cast<const C&>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetObject = [set](TPersistent& o, TPersistent* value)
            {
                T* typed = value ? dynamic_cast<T*>(value) : nullptr;
                if (value && !typed) throw EReadError(u"Invalid property value");
                std::invoke(set, static_cast<C&>(o), typed);
            };
        return p;
    }

private:
    template <class G>
    using ValueOf = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;

    template <class G, class S>
    static PropInfo Ordinal(PropKind kind, const char16_t* name, G get, S set)
    {
        using V = ValueOf<G>;
        PropInfo p(name, kind);
        p.GetOrd = [get](const TPersistent& o)
        { return ToOrdinal<V>(std::invoke(get, static_cast<const C&>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TPersistent& o, int64_t v)
            { std::invoke(set, static_cast<C&>(o), FromOrdinal<V>(v)); };
        return p;
    }

    template <class G, class S>
    static PropInfo Float(PropKind kind, const char16_t* name, G get, S set)
    {
        using V = ValueOf<G>;
        PropInfo p(name, kind);
        p.GetFloat = [get](const TPersistent& o)
        { return static_cast<double>(std::invoke(get, static_cast<const C&>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetFloat = [set](TPersistent& o, double v)
            { std::invoke(set, static_cast<C&>(o), static_cast<V>(v)); };
        return p;
    }

    template <class G, class S>
    static PropInfo Text(PropKind kind, const char16_t* name, G get, S set)
    {
        using V = ValueOf<G>;
        PropInfo p(name, kind);
        p.GetStr = [get](const TPersistent& o)
        { return UnicodeString(std::invoke(get, static_cast<const C&>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetStr = [set](TPersistent& o, const UnicodeString& v)
            { std::invoke(set, static_cast<C&>(o), V(v)); };
        return p;
    }
};

// Copies every published property that has a setter from source to dest (objects of the same
// class or of one table): values through the setters, class-typed properties by Assign of their
// objects. A helper for Assign overrides of classes that publish their state.
void AssignPublished(TPersistent& dest, const TPersistent& source);

} // namespace pal
