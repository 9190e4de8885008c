/*
 * Declares two small enumerations, a set over the second, and two published persistents that the
 * streaming code reads through their property tables. Each class builds its table once, as a
 * function-local static on the first StaticProperties call, and PublishedProperties hands back
 * that same table. TTestSub copies the published values of another TTestSub in Assign and passes
 * any other source to TPersistent. TTestItem is a collection item with the same table pattern and
 * no Assign of its own. The declared defaults of Size (10), Width (0) and Hidden (false) equal the
 * fields' initial values, so each pair must change together.
 */
#pragma once
// Small published classes shared by the streaming tests and the fuzz harnesses: an enumeration, a
// set, a nested persistent with a declared default and a collection item.

#include "platform/rtl/classes.h"

namespace testkit
{

enum TMode
{
    mdOff,
    mdOn,
    mdAuto
};
enum TOption
{
    opA,
    opB,
    opC
};
using TOptions = Set<TOption, opA, opC>;

class TTestSub : public TPersistent
{
public:
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TTestSub>;
        // Built once under the language's guarantee for local statics; every later call returns
        // the same object.
        static const pal::PropertyTable table(
            nullptr, {
                         P::String(u"Name", &TTestSub::Name, &TTestSub::SetName),
                         P::Integer(u"Size", &TTestSub::Size, &TTestSub::SetSize).Default(10),
                     });
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    // Only a TTestSub source copies its published properties; a null or other source goes to
    // TPersistent::Assign.
    void Assign(TPersistent* source) override
    {
        if (auto* s = dynamic_cast<TTestSub*>(source))
            pal::AssignPublished(*this, *s);
        else
            TPersistent::Assign(source);
    }

    UnicodeString Name() const { return m_name; }
    void SetName(const UnicodeString& v) { m_name = v; }
    int Size() const { return m_size; }
    void SetSize(int v) { m_size = v; }

private:
    UnicodeString m_name;
    // Starts at 10 to match the table's Default(10).
    int m_size = 10;
};

class TTestItem : public TCollectionItem
{
public:
    using TCollectionItem::TCollectionItem;
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TTestItem>;
        // The same pattern as TTestSub's table: one static table, three entries with the declared
        // defaults.
        static const pal::PropertyTable table(
            nullptr, {
                         P::AnsiString(u"Id", &TTestItem::Id, &TTestItem::SetId),
                         P::Integer(u"Width", &TTestItem::Width, &TTestItem::SetWidth).Default(0),
                         P::Boolean(u"Hidden", &TTestItem::Hidden, &TTestItem::SetHidden).Default(false),
                     });
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    AnsiString Id() const { return m_id; }
    void SetId(const AnsiString& v) { m_id = v; }
    int Width() const { return m_width; }
    void SetWidth(int v) { m_width = v; }
    bool Hidden() const { return m_hidden; }
    void SetHidden(bool v) { m_hidden = v; }

private:
    AnsiString m_id;
    // Starts at 0 and m_hidden at false, matching the table's defaults.
    int m_width = 0;
    bool m_hidden = false;
};

} // namespace testkit
