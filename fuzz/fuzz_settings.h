/*
 * Defines a component that publishes one property of each kind the property table offers:
 * integers, a boolean, an enumeration, a set, floating, currency, date, two string kinds and three
 * objects. Readers fed arbitrary input can then reach each kind of writer. The table chains onto
 * TComponent's table, and PublishedProperties returns it for any instance. Scalar setters store
 * the value as given. Object setters pass the given object to the member's Assign, so the members
 * stay inside the component. TFuzzChild fixes the base to TComponent, and RegisterFuzzClasses
 * registers it so a stream may name it.
 */
#pragma once
// A component with a published property of every kind, a sub-object, a collection and a string
// list, for the harnesses that stream arbitrary input into components.

#include <cstdint>

#include "platform/rtl/classes.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/testkit/sample_persistents.h"
#include "zm/base/zm_config.h"

using testkit::mdOff;
using testkit::TMode;
using testkit::TOptions;
using testkit::TTestItem;
using testkit::TTestSub;

// Base is TComponent for the stream reader and ZM_config for the settings loader.
template <class Base>
class TFuzzSettings : public Base
{
public:
    // Forwards every argument to Base unchanged, so one template serves both an owner-taking
    // component and the settings base; the collection gets this component as owner and TTestItem
    // as item class.
    template <class... A>
    explicit TFuzzSettings(A&&... args)
        : Base(static_cast<A&&>(args)...), m_items(this, TCollectionItemClass::Of<TTestItem>())
    {
    }

    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TFuzzSettings>;
        using C = TFuzzSettings;
        // A function-local static, so the table is built once on the first call and shared by
        // every instance; the Default values repeat the member initializers below (5, false,
        // mdOff, an empty set).
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {
                P::Integer(u"Count", &C::Count, &C::SetCount).Default(5),
                P::Int64(u"Big", &C::Big, &C::SetBig),
                P::Boolean(u"Flag", &C::Flag, &C::SetFlag).Default(false),
                P::Enumeration(u"Mode", &C::Mode, &C::SetMode, {u"mdOff", u"mdOn", u"mdAuto"}).Default(mdOff),
                P::Set(u"Options", &C::Options, &C::SetOptions, {u"opA", u"opB", u"opC"}).Default(TOptions()),
                P::Double(u"Ratio", &C::Ratio, &C::SetRatio),
                P::Single(u"Scale", &C::Scale, &C::SetScale),
                P::Currency(u"Price", &C::Price, &C::SetPrice),
                P::DateTime(u"When", &C::When, &C::SetWhen),
                P::String(u"Title", &C::Title, &C::SetTitle),
                P::AnsiString(u"Code", &C::Code, &C::SetCode),
                P::Object(u"Sub", &C::Sub, &C::SetSub),
                P::Object(u"Items", &C::Items, &C::SetItems),
                P::Object(u"Lines", &C::Lines, &C::SetLines),
            });
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    int64_t Big() const { return m_big; }
    void SetBig(int64_t v) { m_big = v; }
    bool Flag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }
    TMode Mode() const { return m_mode; }
    void SetMode(TMode v) { m_mode = v; }
    TOptions Options() const { return m_options; }
    void SetOptions(TOptions v) { m_options = v; }
    double Ratio() const { return m_ratio; }
    void SetRatio(double v) { m_ratio = v; }
    float Scale() const { return m_scale; }
    void SetScale(float v) { m_scale = v; }
    Currency Price() const { return m_price; }
    void SetPrice(Currency v) { m_price = v; }
    TDateTime When() const { return m_when; }
    void SetWhen(TDateTime v) { m_when = v; }
    UnicodeString Title() const { return m_title; }
    void SetTitle(const UnicodeString& v) { m_title = v; }
    AnsiString Code() const { return m_code; }
    void SetCode(const AnsiString& v) { m_code = v; }
    // The object getters are const yet return mutable pointers to the members themselves, so
    // callers fill them in place; the setters copy from another object instead of replacing the
    // member.
    TTestSub* Sub() const { return const_cast<TTestSub*>(&m_sub); }
    void SetSub(TTestSub* v) { m_sub.Assign(v); }
    TOwnedCollection* Items() const { return const_cast<TOwnedCollection*>(&m_items); }
    void SetItems(TOwnedCollection* v) { m_items.Assign(v); }
    TStringList* Lines() const { return const_cast<TStringList*>(&m_lines); }
    void SetLines(TStringList* v) { m_lines.Assign(v); }

private:
    int m_count = 5;
    int64_t m_big = 0;
    bool m_flag = false;
    TMode m_mode = mdOff;
    TOptions m_options;
    double m_ratio = 0;
    float m_scale = 0;
    Currency m_price;
    TDateTime m_when;
    UnicodeString m_title;
    AnsiString m_code;
    TTestSub m_sub;
    TOwnedCollection m_items;
    TStringList m_lines;
};

// A registered class for the children a stream or settings file may name.
class TFuzzChild : public TFuzzSettings<TComponent>
{
public:
    explicit TFuzzChild(TComponent* owner) : TFuzzSettings<TComponent>(owner) {}
};

inline void RegisterFuzzClasses()
{
    // The comma expression runs RegisterClass only when the static is first initialized, so
    // calling this at the start of every fuzz run registers TFuzzChild once.
    static const bool done = (RegisterClass<TFuzzChild>(), true);
    (void)done;
}
