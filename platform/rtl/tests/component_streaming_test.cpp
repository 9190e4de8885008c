/*
 * Tests the component streaming format end to end. A component publishing one property of each
 * kind is written and compared byte for byte with a stream built by hand with the Bytes helper,
 * then read back and checked value by value. Further cases cover what is left out at defaults, the
 * choice of integer and string value types, other encodings the reader accepts, and the OnError
 * handler that lets reading skip faulty properties. They also cover failure on cut or damaged
 * input, defined and binary properties, children created through the class registry, reference
 * fixups, the writer's buffering, dotted paths of nested objects, and settings objects that load
 * after construction and save before destruction.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/testkit/sample_persistents.h"

namespace
{

using namespace testkit;

// ---- A test component with one published property of every kind ----

const TIdentMapEntry testColours[] = {{0, u"clBlack"}, {0xFF, u"clRed"}};
// Converts between colour values and names through the two-entry table; SetUp registers this pair
// for "TTestColour", so Colour is written as an identifier and read back from one.
bool TestColourToIdent(int value, UnicodeString& ident)
{
    return IntToIdent(value, ident, testColours, 2);
}
bool IdentToTestColour(const UnicodeString& ident, int& value)
{
    return IdentToInt(ident, value, testColours, 2);
}

// A component publishing one property of each kind, plus a nested persistent, an owned collection
// of TTestItem and a string list, all held as members.
class TTestSettings : public TComponent
{
public:
    explicit TTestSettings(TComponent* owner = nullptr)
        : TComponent(owner), m_items(this, TCollectionItemClass::Of<TTestItem>())
    {
    }

    // Chained to TComponent's table, so the inherited Name and Tag come first. Default marks the
    // value the writer leaves out. Left has no default and is always written, and Hidden is never
    // stored. ReadOnly has no setter: it is not written, and a stream that sets it is reported as
    // read-only.
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TTestSettings>;
        using C = TTestSettings;
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {
                P::Integer(u"Count", &C::Count, &C::SetCount).Default(5),
                P::Integer(u"Left", &C::Left, &C::SetLeft), // no default
                P::Integer(u"Colour", &C::Colour, &C::SetColour).Default(0).Idents(u"TTestColour"),
                P::Int64(u"Big", &C::Big, &C::SetBig),
                P::Boolean(u"Flag", &C::Flag, &C::SetFlag).Default(false),
                P::Enumeration(u"Mode", &C::Mode, &C::SetMode, {u"mdOff", u"mdOn", u"mdAuto"}).Default(mdOff),
                P::Set(u"Options", &C::Options, &C::SetOptions, {u"opA", u"opB", u"opC"}).Default(TOptions()),
                P::Double(u"Ratio", &C::Ratio, &C::SetRatio),
                P::Single(u"Scale", &C::Scale, &C::SetScale),
                P::Extended(u"Precise", &C::Precise, &C::SetPrecise),
                P::Currency(u"Price", &C::Price, &C::SetPrice),
                P::DateTime(u"When", &C::When, &C::SetWhen),
                P::String(u"Title", &C::Title, &C::SetTitle),
                P::AnsiString(u"Code", &C::Code, &C::SetCode),
                P::Object(u"Sub", &C::Sub, &C::SetSub),
                P::Object(u"Items", &C::Items, &C::SetItems),
                P::Object(u"Lines", &C::Lines, &C::SetLines),
                P::Integer(u"Hidden", &C::Count, &C::SetCount).Stored(false),
                P::Integer(u"ReadOnly", &C::Count, nullptr).Default(0),
            });
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    int Left() const { return m_left; }
    void SetLeft(int v) { m_left = v; }
    int Colour() const { return m_colour; }
    void SetColour(int v) { m_colour = v; }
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
    double Precise() const { return m_precise; }
    void SetPrecise(double v) { m_precise = v; }
    Currency Price() const { return m_price; }
    void SetPrice(Currency v) { m_price = v; }
    TDateTime When() const { return m_when; }
    void SetWhen(TDateTime v) { m_when = v; }
    const UnicodeString& Title() const { return m_title; }
    void SetTitle(const UnicodeString& v) { m_title = v; }
    AnsiString Code() const { return m_code; }
    void SetCode(const AnsiString& v) { m_code = v; }
    // The object properties return the embedded member and the setters copy into it with Assign,
    // so the members keep their addresses while they are read.
    TTestSub* Sub() const { return const_cast<TTestSub*>(&m_sub); }
    void SetSub(TTestSub* v) { m_sub.Assign(v); }
    TOwnedCollection* Items() const { return const_cast<TOwnedCollection*>(&m_items); }
    void SetItems(TOwnedCollection* v) { m_items.Assign(v); }
    TStringList* Lines() const { return const_cast<TStringList*>(&m_lines); }
    void SetLines(TStringList* v) { m_lines.Assign(v); }

    // Counts Loaded calls: a successful read makes it 1, and a failed one leaves it 0.
    int loadedCalls = 0;

protected:
    void Loaded() override
    {
        TComponent::Loaded();
        ++loadedCalls;
    }

private:
    int m_count = 5;
    // Left's starting value; PropertiesAtTheirDefaultsAreAbsent shows it written as a 32-bit
    // value.
    int m_left = INT32_MIN;
    int m_colour = 0;
    int64_t m_big = 0;
    bool m_flag = false;
    TMode m_mode = mdOff;
    TOptions m_options;
    double m_ratio = 0;
    float m_scale = 0;
    double m_precise = 0;
    Currency m_price;
    TDateTime m_when;
    UnicodeString m_title;
    AnsiString m_code;
    TTestSub m_sub;
    TOwnedCollection m_items;
    TStringList m_lines;
};

// ---- Streams written by hand from the value-type table ----

struct Bytes
{
    std::string data;
    // Each int is appended as one byte, so value-type constants and raw byte values can be mixed
    // in one call.
    Bytes& B(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            data += static_cast<char>(b);
        return *this;
    }
    // A short string: length byte and the characters.
    Bytes& S(const std::string& s)
    {
        // One length byte, so only strings of up to 255 bytes fit.
        data += static_cast<char>(s.size());
        data += s;
        return *this;
    }
    Bytes& Raw(const std::string& s)
    {
        // No length prefix: used for the signature and for payloads whose length was written
        // separately.
        data += s;
        return *this;
    }
};

std::string Contents(TMemoryStream& s)
{
    // Takes all Size bytes from the start of the memory, whatever the current position.
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

void LoadInto(TMemoryStream& s, const std::string& bytes)
{
    // Replaces the contents and rewinds, so the reader starts at the signature.
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    s.SetPosition(0);
}

class ComponentStreaming : public ::testing::Test
{
protected:
    // Registered before every test so that Colour's identifiers resolve in each of them.
    void SetUp() override { RegisterIntegerConsts(u"TTestColour", IdentToTestColour, TestColourToIdent); }

    // Gives every property a value other than its default, so each one appears in the written
    // stream; item b keeps Width 0 and item a keeps Hidden false.
    static void Fill(TTestSettings& t)
    {
        t.SetName(u"Settings1");
        t.SetTag(300);
        t.SetCount(7);
        t.SetLeft(-5);
        t.SetColour(0xFF);
        t.SetBig(0x123456789LL);
        t.SetFlag(true);
        t.SetMode(mdAuto);
        t.SetOptions(TOptions{opA, opC});
        t.SetRatio(1.5);
        t.SetScale(0.25f);
        t.SetPrecise(-2.0);
        t.SetPrice(Currency(12.3456));
        t.SetWhen(TDateTime(45000.5));
        t.SetTitle(u"Za\u017c\u00f3\u0142\u0107");
        t.SetCode("ABC");
        t.Sub()->SetName(u"inner");
        t.Sub()->SetSize(40000);
        auto* a = static_cast<TTestItem*>(t.Items()->Add());
        a->SetId("a");
        a->SetWidth(50);
        auto* b = static_cast<TTestItem*>(t.Items()->Add());
        b->SetId("b");
        b->SetHidden(true);
        t.Lines()->Add(u"one");
        t.Lines()->Add(u"dwa \u017c");
    }

    // The stream of Fill's component, byte by byte.
    static std::string Expected()
    {
        Bytes b;
        // The signature, the class name and the component name open every component.
        b.Raw("TPF0").S("TTestSettings").S("Settings1");
        // Tag 300 does not fit one byte, so it takes two, low byte first: 300 = 0x012C gives 2C
        // 01.
        b.S("Tag").B({vaInt16, 0x2C, 0x01});
        // Count 7 differs from its default 5. ReadOnly shares Count's getter but has no setter,
        // and Hidden is not stored, so neither appears.
        b.S("Count").B({vaInt8, 7});
        // -5 fits one byte, written in two's complement as 0xFB.
        b.S("Left").B({vaInt8, 0xFB});
        // The registered table turns 0xFF into the identifier clRed.
        b.S("Colour").B({vaIdent}).S("clRed");
        b.S("Big").B({vaInt64, 0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0});
        b.S("Flag").B({vaTrue});
        b.S("Mode").B({vaIdent}).S("mdAuto");
        // A set is written as its member names, ended by an empty name.
        b.S("Options").B({vaSet}).S("opA").S("opC").S("");
        b.S("Ratio").B({vaDouble, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
        b.S("Scale").B({vaSingle, 0, 0, 0x80, 0x3E});
        b.S("Precise").B({vaDouble, 0, 0, 0, 0, 0, 0, 0, 0xC0});
        // Currency keeps four decimals in an integer: 12.3456 is 123456 = 0x01E240, written as
        // eight bytes, low byte first.
        b.S("Price").B({vaCurrency, 0x40, 0xE2, 0x01, 0, 0, 0, 0, 0});
        b.S("When").B({vaDate, 0, 0, 0, 0, 0x10, 0xF9, 0xE5, 0x40});
        // Title has non-ASCII letters, so it is written as UTF-8 after a 32-bit length of 10, the
        // number of UTF-8 bytes.
        b.S("Title").B({vaUTF8String, 10, 0, 0, 0}).Raw("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
        b.S("Code").B({vaString}).S("ABC");
        // Properties of the nested persistent are written under the property name and a dot.
        b.S("Sub.Name").B({vaString}).S("inner");
        b.S("Sub.Size").B({vaInt32, 0x40, 0x9C, 0, 0});
        // Each collection item is a list of its non-default properties ended by vaNull; one more
        // vaNull ends the collection.
        b.S("Items").B({vaCollection});
        b.B({vaList}).S("Id").B({vaString}).S("a").S("Width").B({vaInt8, 50}).B({vaNull});
        b.B({vaList}).S("Id").B({vaString}).S("b").S("Hidden").B({vaTrue}).B({vaNull});
        b.B({vaNull});
        // The string list writes its defined property Strings: the ASCII string in the short form
        // and the non-ASCII one as UTF-8, then vaNull.
        b.S("Lines.Strings")
            .B({vaList, vaString})
            .S("one")
            .B({vaUTF8String, 6, 0, 0, 0})
            .Raw("dwa \xC5\xBC")
            .B({vaNull});
        b.B({vaNull}); // end of properties
        b.B({vaNull}); // no children
        return b.data;
    }

    // Checks each value Fill sets, and that the item properties left at their defaults keep them
    // after reading.
    static void ExpectFilled(TTestSettings& t)
    {
        EXPECT_EQ(t.Name(), u"Settings1");
        EXPECT_EQ(t.Tag(), 300);
        EXPECT_EQ(t.Count(), 7);
        EXPECT_EQ(t.Left(), -5);
        EXPECT_EQ(t.Colour(), 0xFF);
        EXPECT_EQ(t.Big(), 0x123456789LL);
        EXPECT_TRUE(t.Flag());
        EXPECT_EQ(t.Mode(), mdAuto);
        EXPECT_TRUE(t.Options() == (TOptions{opA, opC}));
        EXPECT_EQ(t.Ratio(), 1.5);
        EXPECT_EQ(t.Scale(), 0.25f);
        EXPECT_EQ(t.Precise(), -2.0);
        EXPECT_EQ(t.Price().Val, 123456);
        EXPECT_EQ(t.When().Val, 45000.5);
        EXPECT_EQ(t.Title(), u"Za\u017c\u00f3\u0142\u0107");
        EXPECT_EQ(t.Code(), "ABC");
        EXPECT_EQ(t.Sub()->Name(), u"inner");
        EXPECT_EQ(t.Sub()->Size(), 40000);
        ASSERT_EQ(t.Items()->Count(), 2);
        auto* a = static_cast<TTestItem*>(t.Items()->Items(0));
        auto* b = static_cast<TTestItem*>(t.Items()->Items(1));
        EXPECT_EQ(a->Id(), "a");
        EXPECT_EQ(a->Width(), 50);
        EXPECT_FALSE(a->Hidden());
        EXPECT_EQ(b->Id(), "b");
        EXPECT_EQ(b->Width(), 0);
        EXPECT_TRUE(b->Hidden());
        ASSERT_EQ(t.Lines()->Count(), 2);
        EXPECT_EQ(t.Lines()->Strings(0), u"one");
        EXPECT_EQ(t.Lines()->Strings(1), u"dwa \u017c");
    }
};

TEST_F(ComponentStreaming, EveryKindWritesTheBytesOfTheValueTypeTable)
{
    TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
    Fill(*t);
    TMemoryStream s;
    s.WriteComponent(t.get());
    // The writer must produce Expected exactly.
    EXPECT_EQ(Contents(s), Expected());
}

TEST_F(ComponentStreaming, ReadsBackEqual)
{
    TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
    TMemoryStream s;
    LoadInto(s, Expected());
    // ReadComponent fills the instance passed in and returns it.
    EXPECT_EQ(s.ReadComponent(t.get()), t.get());
    ExpectFilled(*t);
    // Loaded runs once, and the loading and reading flags are cleared afterwards.
    EXPECT_EQ(t->loadedCalls, 1);
    EXPECT_FALSE(t->ComponentState().Contains(csLoading));
    EXPECT_FALSE(t->ComponentState().Contains(csReading));
    // Name paths of collection items are built from the owner's name read from the stream, with
    // the item index in brackets.
    EXPECT_EQ(t->Items()->GetNamePath(), u"Settings1.Items");
    EXPECT_EQ(t->Items()->Items(1)->GetNamePath(), u"Settings1.Items[1]");
    EXPECT_EQ(s.Position(), s.Size()); // the reader gave back what it read ahead
    // Writing what was read gives the same bytes again.
    TMemoryStream again;
    again.WriteComponent(t.get());
    EXPECT_EQ(Contents(again), Expected());
}

TEST_F(ComponentStreaming, PropertiesAtTheirDefaultsAreAbsent)
{
    TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
    TMemoryStream s;
    s.WriteComponent(t.get());
    // A collection is always written, even empty; an empty string list is not. An ordinal without
    // a declared default is always written, also at the smallest 32-bit integer (Left starts there).
    Bytes b;
    // The name is empty because a new component has none.
    b.Raw("TPF0").S("TTestSettings").S("");
    b.S("Left").B({vaInt32, 0x00, 0x00, 0x00, 0x80});
    // Items gives vaCollection and the vaNull that ends its empty item list; the last two vaNull
    // end the properties and the children.
    b.S("Items").B({vaCollection, vaNull}).B({vaNull, vaNull});
    EXPECT_EQ(Contents(s), b.data);

    // And at 0.
    t->SetLeft(0);
    TMemoryStream s2;
    s2.WriteComponent(t.get());
    // Left at 0 is still written, here in the one-byte form, since it has no default to compare
    // with.
    EXPECT_NE(Contents(s2).find(std::string("\x04Left\x02\x00", 7)), std::string::npos);
}

TEST_F(ComponentStreaming, IntegersTakeTheSmallestValueType)
{
    struct Case
    {
        int64_t value;
        std::string bytes;
    };
    // Each value takes the smallest type that holds it. -128 and 127 fit one byte and 128 needs
    // two. -32769 is one below the 16-bit range and needs four, and one past either 32-bit limit
    // needs eight.
    const Case cases[] = {
        {-128, std::string("\x02\x80", 2)},
        {127, std::string("\x02\x7F", 2)},
        {128, std::string("\x03\x80\x00", 3)},
        {-32769, std::string("\x04\xFF\x7F\xFF\xFF", 5)},
        {INT32_MAX, std::string("\x04\xFF\xFF\xFF\x7F", 5)},
        {int64_t(INT32_MAX) + 1, std::string("\x13\x00\x00\x00\x80\x00\x00\x00\x00", 9)},
        {int64_t(INT32_MIN) - 1, std::string("\x13\xFF\xFF\xFF\x7F\xFF\xFF\xFF\xFF", 9)},
    };
    for (const Case& c : cases)
    {
        TMemoryStream s;
        {
            TWriter w(&s, 4096);
            w.WriteInteger(c.value);
        } // freeing the writer flushes its buffer
        EXPECT_EQ(Contents(s), c.bytes) << c.value;
        s.SetPosition(0);
        TReader r(&s, 4096);
        // ReadInt64 reads each of these sizes back to the same value.
        EXPECT_EQ(r.ReadInt64(), c.value);
    }
}

TEST_F(ComponentStreaming, StringsChooseTheirValueType)
{
    TMemoryStream s;
    {
        TWriter w(&s, 4096);
        // An ASCII string of up to 255 characters takes one length byte, 256 characters need a
        // four-byte length, and a non-ASCII character goes as UTF-8, here two bytes.
        w.WriteString(u"");
        w.WriteString(UnicodeString(u'x', 255));
        w.WriteString(UnicodeString(u'y', 256));
        w.WriteString(u"\u0105");
        // True, False, Nil and Null, in any case, get value types of their own with no text; other
        // identifiers are written as text.
        w.WriteIdent(u"TRUE");
        w.WriteIdent(u"false");
        w.WriteIdent(u"Nil");
        w.WriteIdent(u"null");
        w.WriteIdent(u"clRed");
    }
    std::string expected = std::string("\x06\x00", 2) + "\x06\xFF" + std::string(255, 'x') +
                           std::string("\x0C\x00\x01\x00\x00", 5) + std::string(256, 'y') +
                           std::string("\x14\x02\x00\x00\x00\xC4\x85", 7) + "\x09\x08\x0D" +
                           std::string(1, '\0') +
                           "\x07\x05"
                           "clRed";
    EXPECT_EQ(Contents(s), expected);
    s.SetPosition(0);
    TReader r(&s, 16); // a small buffer: values cross its refills
    EXPECT_EQ(r.ReadString(), u"");
    EXPECT_EQ(r.ReadString(), UnicodeString(u'x', 255));
    EXPECT_EQ(r.ReadString(), UnicodeString(u'y', 256));
    EXPECT_EQ(r.ReadString(), u"\u0105");
    // The reader gives those four back in fixed spellings, whatever case was written.
    EXPECT_EQ(r.ReadIdent(), u"True");
    EXPECT_EQ(r.ReadIdent(), u"False");
    EXPECT_EQ(r.ReadIdent(), u"nil");
    EXPECT_EQ(r.ReadIdent(), u"Null");
    EXPECT_EQ(r.ReadIdent(), u"clRed");
}

TEST_F(ComponentStreaming, ReaderAcceptsOtherEncodingsOfTheSameValues)
{
    // vaExtended (80-bit), vaWString, an order number before a collection item, vaLString in 1250.
    Bytes b;
    b.Raw("TPF0").S("Anything").S("");
    b.S("Ratio").B({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});
    // An integer is accepted for a floating-point property, so Precise becomes 3.0.
    b.S("Precise").B({vaInt8, 3});
    // A UTF-16 string after a 32-bit count of 2 characters.
    b.S("Title").B({vaWString, 2, 0, 0, 0, 0x05, 0x01, 0x41, 0});
    b.S("Code").B({vaLString, 1, 0, 0, 0, 0xB9});
    b.S("Items").B({vaCollection, vaInt8, 0, vaList}).S("Id").B({vaString}).S("x").B({vaNull, vaNull});
    // Identifiers for booleans and enumerations are matched ignoring case.
    b.S("Flag").B({vaIdent}).S("TRUE");
    b.S("Mode").B({vaIdent}).S("MDON");
    b.B({vaNull, vaNull});
    TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
    TMemoryStream s;
    LoadInto(s, b.data);
    s.ReadComponent(t.get());
    EXPECT_EQ(t->Ratio(), 1.5);
    EXPECT_EQ(t->Precise(), 3.0);
    EXPECT_EQ(t->Title(), u"\u0105A");
    EXPECT_EQ(t->Code(), "\xB9"); // the same a-ogonek in Windows-1250
    ASSERT_EQ(t->Items()->Count(), 1);
    EXPECT_EQ(static_cast<TTestItem*>(t->Items()->Items(0))->Id(), "x");
    EXPECT_TRUE(t->Flag());
    EXPECT_EQ(t->Mode(), mdOn);
}

// Records each reader error message. Setting handled to handle tells the reader to skip the
// property when true; false leaves the error to end the reading.
struct ErrorLog
{
    std::vector<UnicodeString> messages;
    bool handle = true;
    void OnError(TReader*, const UnicodeString& message, bool& handled)
    {
        messages.push_back(message);
        handled = handle;
    }
};

// A stream with unknown properties and values of the wrong kind among good ones.
std::string FaultyStream()
{
    Bytes b;
    b.Raw("TPF0").S("TTestSettings").S("Settings1");
    b.S("Count").B({vaInt8, 9});
    // An unknown property's value is skipped as a whole, nested list included, so reading resumes
    // at Mode.
    b.S("Unknown").B({vaList, vaInt8, 1, vaString}).S("x").B({vaNull});
    b.S("Mode").B({vaInt8, 3}); // an enumeration needs an identifier
    b.S("Title").B({vaString}).S("ok");
    b.S("Flag").B({vaString}).S("x");                           // a boolean needs vaFalse/vaTrue
    b.S("Options").B({vaSet}).S("opB").S("opZ").S("opC").S(""); // no member opZ
    b.S("Colour").B({vaIdent}).S("clGreen");                    // no such colour
    b.S("Sub.Missing").B({vaInt8, 1});
    b.S("Sub.Size").B({vaInt8, 11});
    // Zzz sits inside a collection item; the expected message names it by the item's class,
    // TTestItem.
    b.S("Items").B({vaCollection, vaList}).S("Zzz").B({vaDouble, 0, 0, 0, 0, 0, 0, 0, 0});
    b.S("Id").B({vaString}).S("q").B({vaNull, vaNull});
    // ReadOnly exists but has no setter, so a value for it is an error.
    b.S("ReadOnly").B({vaInt8, 1});
    b.S("Code").B({vaString}).S("end");
    b.B({vaNull, vaNull});
    return b.data;
}

TEST_F(ComponentStreaming, OnErrorSkipsUnknownAndWrongKindPropertiesAndLoadsTheRest)
{
    TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
    ErrorLog log;
    TMemoryStream s;
    LoadInto(s, FaultyStream());
    {
        TReader reader(&s, 4096);
        reader.OnError = TReaderError(&log, &ErrorLog::OnError);
        // The handler accepts every error, so each faulty property is skipped and reading goes on
        // to the end.
        reader.ReadRootComponent(t.get());
    }
    // Faulty properties keep their earlier values: Mode stays mdOff, Flag false and Colour 0.
    // Options stays empty because one unknown member rejects the whole set, not just opZ.
    EXPECT_EQ(t->Count(), 9);
    EXPECT_EQ(t->Mode(), mdOff);
    EXPECT_EQ(t->Title(), u"ok");
    EXPECT_FALSE(t->Flag());
    EXPECT_TRUE(t->Options().Empty());
    EXPECT_EQ(t->Colour(), 0);
    EXPECT_EQ(t->Sub()->Size(), 11);
    ASSERT_EQ(t->Items()->Count(), 1);
    EXPECT_EQ(static_cast<TTestItem*>(t->Items()->Items(0))->Id(), "q");
    EXPECT_EQ(t->Code(), "end");
    EXPECT_EQ(t->loadedCalls, 1);
    // One message per faulty property, in stream order, each with the property's name path.
    const std::vector<UnicodeString> expected = {
        u"Error reading Settings1.Unknown: Property Unknown does not exist",
        u"Error reading Settings1.Mode: Invalid property value",
        u"Error reading Settings1.Flag: Invalid property value",
        u"Error reading Settings1.Options: Invalid property value",
        u"Error reading Settings1.Colour: Invalid property value",
        u"Error reading Settings1.Sub.Missing: Property Missing does not exist",
        u"Error reading TTestItem.Zzz: Property Zzz does not exist",
        u"Error reading Settings1.ReadOnly: Property is read-only",
    };
    EXPECT_EQ(log.messages, expected);
}

TEST_F(ComponentStreaming, UnhandledErrorEndsTheReadingAndKeepsWhatWasRead)
{
    TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
    TMemoryStream s;
    LoadInto(s, FaultyStream());
    try
    {
        // Without a handler, the first error, the unknown property, ends the reading with
        // EReadError.
        s.ReadComponent(t.get());
        FAIL();
    }
    catch (const EReadError& e)
    {
        EXPECT_EQ(e.Message(), u"Error reading Settings1.Unknown: Property Unknown does not exist");
    }
    // Count, read before the error, is kept; Code comes after it and is not read, and Loaded is
    // never called.
    EXPECT_EQ(t->Count(), 9);
    EXPECT_EQ(t->Code(), "");
    EXPECT_EQ(t->loadedCalls, 0);
    EXPECT_FALSE(t->ComponentState().Contains(csLoading));
    EXPECT_FALSE(t->ComponentState().Contains(csReading));
    // A handler that declines leaves the error as it is.
    ErrorLog log;
    log.handle = false;
    s.SetPosition(0);
    TReader reader(&s, 4096);
    reader.OnError = TReaderError(&log, &ErrorLog::OnError);
    EXPECT_THROW(reader.ReadRootComponent(t.get()), EReadError);
    // The handler was asked once and declined, so that first error ended the reading.
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(ComponentStreaming, TruncatedStreamsFailCleanlyKeepingWhatWasRead)
{
    const std::string full = Expected();
    // Every proper prefix of the good stream, the empty one included, must fail.
    for (size_t cut = 0; cut < full.size(); ++cut)
    {
        TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
        ErrorLog log; // handles everything it is offered
        TMemoryStream s;
        LoadInto(s, full.substr(0, cut));
        TReader reader(&s, 4096);
        reader.OnError = TReaderError(&log, &ErrorLog::OnError);
        EXPECT_THROW(reader.ReadRootComponent(t.get()), EReadError) << cut;
        EXPECT_FALSE(t->ComponentState().Contains(csLoading)) << cut;
        EXPECT_TRUE(log.messages.empty()) << cut; // a cut stream is not a skippable property error
        EXPECT_EQ(t->loadedCalls, 0);
        // The values before the cut are kept.
        size_t afterBig = full.find("Flag");
        // A cut at or after the start of the name Flag leaves Count and Big, which come earlier,
        // fully read.
        if (cut >= afterBig)
        {
            EXPECT_EQ(t->Count(), 7) << cut;
            EXPECT_EQ(t->Big(), 0x123456789LL) << cut;
        }
    }
}

TEST_F(ComponentStreaming, DamagedLengthsAndNestingFailWithoutHugeAllocationsOrDeepRecursion)
{
    // A long-string length far beyond the three bytes that follow it.
    Bytes hugeString;
    hugeString.Raw("TPF0")
        .S("TTestSettings")
        .S("")
        .S("Title")
        .B({vaLString, 0xFF, 0xFF, 0xFF, 0x7F})
        .Raw("abc");
    Bytes negative;
    // A length that is negative as a signed 32-bit number.
    negative.Raw("TPF0").S("TTestSettings").S("").S("Title").B({vaUTF8String, 0xFF, 0xFF, 0xFF, 0xFF});
    Bytes deep;
    // An unknown property whose value opens 100000 nested lists.
    deep.Raw("TPF0").S("TTestSettings").S("").S("Unknown");
    for (int i = 0; i < 100000; ++i)
        deep.B({vaList});
    Bytes badType;
    // A value-type byte the reader does not know.
    badType.Raw("TPF0").S("TTestSettings").S("").S("Unknown").B({0x55, 1, 2, 3});
    Bytes badSignature;
    // A signature other than TPF0.
    badSignature.Raw("TPF1").S("TTestSettings").S("").B({vaNull, vaNull});
    for (const std::string& data :
         {hugeString.data, negative.data, deep.data, badType.data, badSignature.data})
    {
        TObjectPtr<TTestSettings> t = MakeOwned<TTestSettings>();
        ErrorLog log;
        TMemoryStream s;
        LoadInto(s, data);
        TReader reader(&s, 4096);
        reader.OnError = TReaderError(&log, &ErrorLog::OnError);
        EXPECT_THROW(reader.ReadRootComponent(t.get()), EReadError);
        // Each must fail with EReadError without reaching OnError, since none of them is a
        // skippable property error.
        EXPECT_TRUE(log.messages.empty());
    }
}

// ---- Defined properties, binary properties, children and the class registry ----

class TBlobHolder : public TComponent
{
public:
    using TComponent::TComponent;
    std::string blob;
    // Defined as stored only when the blob is non-empty, so an empty blob is left out. The read
    // handler gets a stream of exactly the property's bytes, so its Size is the blob's length.
    void DefineProperties(TFiler* filer) override
    {
        TComponent::DefineProperties(filer);
        filer->DefineBinaryProperty(
            u"Blob",
            [this](TStream* s)
            {
                blob.assign(static_cast<size_t>(s->Size()), '\0');
                s->ReadBuffer(blob.data(), static_cast<int>(blob.size()));
            },
            [this](TStream* s) { s->WriteBuffer(blob.data(), static_cast<int>(blob.size())); },
            !blob.empty());
    }
};

TEST_F(ComponentStreaming, BinaryPropertiesAreLengthPrefixedBytes)
{
    TBlobHolder h(nullptr);
    h.blob = std::string("\x01\x00\xFF", 3);
    TMemoryStream s;
    s.WriteComponent(&h);
    Bytes b;
    // vaBinary, a 32-bit byte count of 3, then the raw bytes.
    b.Raw("TPF0").S("TBlobHolder").S("").S("Blob").B({vaBinary, 3, 0, 0, 0, 1, 0, 0xFF}).B({vaNull, vaNull});
    EXPECT_EQ(Contents(s), b.data);
    TBlobHolder back(nullptr);
    s.SetPosition(0);
    s.ReadComponent(&back);
    EXPECT_EQ(back.blob, h.blob);
}

class TChild : public TComponent
{
public:
    explicit TChild(TComponent* owner) : TComponent(owner) {}
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TChild>;
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {P::Integer(u"Value", &TChild::Value, &TChild::SetValue).Default(0)});
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    int Value() const { return m_value; }
    void SetValue(int v) { m_value = v; }
    // When set, receives the names of components in the order their Loaded runs; it stays null
    // otherwise, so other tests record nothing.
    static inline std::vector<UnicodeString>* loadedOrder = nullptr;

protected:
    void Loaded() override
    {
        TComponent::Loaded();
        if (loadedOrder) loadedOrder->push_back(Name());
    }

private:
    int m_value = 0;
};

class TContainer : public TComponent
{
public:
    explicit TContainer(TComponent* owner) : TComponent(owner) {}
    // Hands each owned component to proc, which makes the writer write them as children after the
    // root's properties.
    void GetChildren(const TGetChildProc& proc, TComponent*) override
    {
        for (int i = 0; i < ComponentCount(); ++i)
            proc(Components(i));
    }
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TContainer>;
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {P::Object(u"Buddy", &TContainer::Buddy, &TContainer::SetBuddy)});
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    // A reference to another component, written by that component's name.
    TChild* Buddy() const { return m_buddy; }
    void SetBuddy(TChild* c) { m_buddy = c; }

protected:
    void Loaded() override
    {
        TComponent::Loaded();
        if (TChild::loadedOrder) TChild::loadedOrder->push_back(Name());
    }

private:
    TChild* m_buddy = nullptr;
};

TEST_F(ComponentStreaming, ChildComponentsAreCreatedThroughTheClassRegistry)
{
    // Registration lets the reader create components from the class names in the stream.
    RegisterClass<TChild>();
    RegisterClass<TContainer>();
    TContainer root(nullptr);
    root.SetName(u"Root");
    auto* c1 = make<TChild>(&root);
    c1->SetName(u"First");
    c1->SetValue(1);
    auto* c2 = make<TChild>(&root);
    c2->SetName(u"Second");
    root.SetBuddy(c2);
    TMemoryStream s;
    s.WriteComponent(&root);
    Bytes b;
    // The reference is written as an identifier holding the target's name.
    b.Raw("TPF0").S("TContainer").S("Root").S("Buddy").B({vaIdent}).S("Second").B({vaNull});
    // A child entry: class name, component name, its properties, then one vaNull for the
    // properties and one for its children.
    b.S("TChild").S("First").S("Value").B({vaInt8, 1}).B({vaNull, vaNull});
    b.S("TChild").S("Second").B({vaNull, vaNull});
    // Ends the root's children.
    b.B({vaNull});
    EXPECT_EQ(Contents(s), b.data);

    // Into a new root of the registered class: children made, named and loaded after the root.
    std::vector<UnicodeString> order;
    TChild::loadedOrder = &order;
    s.SetPosition(0);
    TComponent* copy = nullptr;
    // With no instance given, the reader creates the root from the registered class named in the
    // stream.
    EXPECT_NO_THROW(copy = s.ReadComponent(nullptr));
    TChild::loadedOrder = nullptr;
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ClassIs<TContainer>());
    EXPECT_EQ(copy->Name(), u"Root");
    ASSERT_EQ(copy->ComponentCount(), 2);
    // FindComponent matches names ignoring case.
    auto* first = dynamic_cast<TChild*>(copy->FindComponent(u"first"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value(), 1);
    // Children read into the new root are owned by it.
    EXPECT_EQ(first->Owner(), copy);
    // The reference came before its target existed in the new root: set once the root was read.
    EXPECT_EQ(static_cast<TContainer*>(copy)->Buddy(), copy->FindComponent(u"Second"));
    // Loaded runs for the root first, then for the children in stream order.
    EXPECT_EQ(order, (std::vector<UnicodeString>{u"Root", u"First", u"Second"}));
    copy->Free();

    // An unregistered class ends the reading.
    UnRegisterClass<TChild>();
    TContainer other(nullptr);
    s.SetPosition(0);
    ErrorLog log;
    TReader reader(&s, 4096);
    reader.OnError = TReaderError(&log, &ErrorLog::OnError);
    // TChild is no longer registered, so the first child ends the reading with EClassNotFound.
    EXPECT_THROW(reader.ReadRootComponent(&other), EClassNotFound);
    // No child is left in the root.
    EXPECT_EQ(other.ComponentCount(), 0);
    UnRegisterClass<TContainer>();
}

TEST_F(ComponentStreaming, ChildFreedAfterAFailureIsNotTouchedAgain)
{
    // The child's own child list names the child itself (found in the root, read again and listed
    // as loaded), then an unknown class fails the child, which is freed: the failed root must not
    // touch it afterwards.
    RegisterClass<TChild>();
    RegisterClass<TContainer>();
    Bytes b;
    b.Raw("TPF0").S("TContainer").S("Root").B({vaNull});
    b.S("TChild").S("Kid").B({vaNull});
    b.S("TChild").S("Kid").B({vaNull, vaNull});
    b.S("TNope").S("x").B({vaNull, vaNull, vaNull, vaNull});
    TMemoryStream s;
    LoadInto(s, b.data);
    TContainer root(nullptr);
    TReader reader(&s, 4096);
    EXPECT_THROW(reader.ReadRootComponent(&root), EClassNotFound);
    // After the failure the root owns no component.
    EXPECT_EQ(root.ComponentCount(), 0);
    UnRegisterClass<TChild>();
    UnRegisterClass<TContainer>();
}

TEST_F(ComponentStreaming, ReferencesResolveToComponentsOfTheRoot)
{
    TContainer root(nullptr);
    auto* c = make<TChild>(&root);
    c->SetName(u"Target");
    Bytes b;
    // The stream spells the target "target" and the reference still resolves to the child named
    // Target; the stream's name R also renames the root.
    b.Raw("TPF0").S("TContainer").S("R").S("Buddy").B({vaIdent}).S("target").B({vaNull, vaNull});
    TMemoryStream s;
    LoadInto(s, b.data);
    s.ReadComponent(&root);
    EXPECT_EQ(root.Buddy(), c);
    EXPECT_EQ(root.Name(), u"R");
    Bytes nil;
    // vaNil sets the reference to null.
    nil.Raw("TPF0").S("TContainer").S("R").S("Buddy").B({vaNil, vaNull, vaNull});
    LoadInto(s, nil.data);
    s.ReadComponent(&root);
    EXPECT_EQ(root.Buddy(), nullptr);
}

TEST_F(ComponentStreaming, WriterBufferReachesTheStreamWhenFreed)
{
    TMemoryStream s;
    auto* w = new TWriter(&s, 4096);
    w->WriteSignature();
    w->WriteListEnd();
    // The signature and the end marker sit in the writer's buffer; nothing reaches the stream
    // until the writer is freed.
    EXPECT_EQ(s.Size(), 0);
    // 4 signature bytes plus a 1-byte end marker make Position 5.
    EXPECT_EQ(w->Position(), 5);
    w->Free();
    EXPECT_EQ(s.Size(), 5);
    // More than a buffer's worth goes out as the buffer fills.
    TMemoryStream big;
    {
        TWriter w2(&big, 4096);
        w2.WriteString(UnicodeString(u'z', 10000));
        // One type byte, a four-byte length and 10000 characters make 10005 bytes. Whole 4096-byte
        // buffers are written as they fill, 2 * 4096 = 8192 here, and the rest when the writer
        // goes.
        EXPECT_EQ(big.Size(), 8192);
    }
    EXPECT_EQ(big.Size(), 10005);
}

TEST_F(ComponentStreaming, ComponentsFollowEachOtherInOneStream)
{
    TObjectPtr<TTestSettings> a = MakeOwned<TTestSettings>();
    TObjectPtr<TTestSettings> b = MakeOwned<TTestSettings>();
    a->SetCount(1);
    b->SetCount(2);
    TMemoryStream s;
    s.WriteComponent(a.get());
    s.WriteComponent(b.get());
    s.SetPosition(0);
    TObjectPtr<TTestSettings> a2 = MakeOwned<TTestSettings>();
    TObjectPtr<TTestSettings> b2 = MakeOwned<TTestSettings>();
    s.ReadComponent(a2.get()); // its reader gives back what it read ahead of the first component
    // This read starts right after the first component only because the first reader gave its
    // read-ahead back.
    s.ReadComponent(b2.get());
    EXPECT_EQ(a2->Count(), 1);
    EXPECT_EQ(b2->Count(), 2);
}

// Indexed accessors (one getter and setter for several properties) are lambdas.
class TFonts : public TPersistent
{
public:
    // No base table, so only the two listed properties are published; each lambda fixes one index
    // for the shared Font and SetFont.
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TFonts>;
        static const pal::PropertyTable table(
            nullptr,
            {
                P::Object(
                    u"FontTitle", [](const TFonts& f) { return f.Font(0); },
                    [](TFonts& f, TTestSub* v) { f.SetFont(0, v); }),
                P::Object(
                    u"FontNormal", [](const TFonts& f) { return f.Font(1); },
                    [](TFonts& f, TTestSub* v) { f.SetFont(1, v); }),
            });
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    TTestSub* Font(int i) const { return const_cast<TTestSub*>(&m_fonts[i]); }
    void SetFont(int i, TTestSub* f)
    {
        // Indexes outside 0..1 are ignored.
        if (i >= 0 && i < 2) m_fonts[i].Assign(f);
    }

private:
    TTestSub m_fonts[2];
};

class TFontHolder : public TComponent
{
public:
    using TComponent::TComponent;
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TFontHolder>;
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {P::Object(u"Fonts", &TFontHolder::Fonts, &TFontHolder::SetFonts)});
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    TFonts* Fonts() const { return const_cast<TFonts*>(&m_fonts); }
    // Does nothing; reading still fills the fonts because nested values are set on the object the
    // getter returns, as NestedObjectsWriteDottedPaths shows.
    void SetFonts(TFonts*) {}

private:
    TFonts m_fonts;
};

TEST_F(ComponentStreaming, NestedObjectsWriteDottedPaths)
{
    TFontHolder h(nullptr);
    h.Fonts()->Font(0)->SetName(u"Arial");
    h.Fonts()->Font(1)->SetSize(8);
    TMemoryStream s;
    s.WriteComponent(&h);
    Bytes b;
    b.Raw("TPF0").S("TFontHolder").S("");
    // Only non-default nested values are written, each under its full dotted path.
    b.S("Fonts.FontTitle.Name").B({vaString}).S("Arial");
    b.S("Fonts.FontNormal.Size").B({vaInt8, 8});
    b.B({vaNull, vaNull});
    EXPECT_EQ(Contents(s), b.data);
    TFontHolder back(nullptr);
    s.SetPosition(0);
    s.ReadComponent(&back);
    EXPECT_EQ(back.Fonts()->Font(0)->Name(), u"Arial");
    EXPECT_EQ(back.Fonts()->Font(1)->Size(), 8);
    // FontNormal's Name was never written and stays empty.
    EXPECT_EQ(back.Fonts()->Font(1)->Name(), u"");
}

TEST(PublishedProperties, AssignPublishedCopiesValuesAndRefusesOtherClasses)
{
    TTestSub a;
    a.SetName(u"x");
    a.SetSize(3);
    TTestSub b;
    // Assign between objects of the same class copies their published values.
    b.Assign(&a);
    EXPECT_EQ(b.Name(), u"x");
    EXPECT_EQ(b.Size(), 3);
    TFonts f;
    // AssignPublished between different classes throws EConvertError.
    EXPECT_THROW(pal::AssignPublished(b, f), EConvertError);
    const pal::PropertyTable& t = TTestSettings::StaticProperties();
    ASSERT_NE(t.Find(u"tag"), nullptr); // inherited, found ignoring case
    EXPECT_EQ(t.Find(u"tag")->Name, u"Tag");
    EXPECT_EQ(t.Find(u"Nothing"), nullptr);
    // All lists base-class properties first, in declaration order, so Name comes first and Count
    // is at 2.
    EXPECT_EQ(t.All().front()->Name, u"Name"); // base class first, in declaration order
    EXPECT_EQ(t.All()[2]->Name, u"Count");
}

// ---- Settings objects: loaded after the whole constructor chain, saved while still whole ----

class TStoredSettings : public TComponent
{
public:
    explicit TStoredSettings(TMemoryStream* store) : TComponent(nullptr), m_store(store) {}
    // Runs after the whole constructor chain, so values loaded from the store replace those every
    // constructor set. An empty store is not read. Every reader error is handled and any exception
    // dropped, so a damaged store leaves the values read before the damage.
    void AfterConstruction() override
    {
        TComponent::AfterConstruction();
        if (m_store->Size() == 0) return;
        m_store->SetPosition(0);
        TReader reader(m_store, 4096);
        reader.OnError = [](TReader*, const UnicodeString&, bool& handled) { handled = true; };
        try
        {
            reader.ReadRootComponent(this);
        }
        catch (const Exception&)
        {
        }
    }
    // Saves before the derived destructors run, while TMoreSettings' m_extra still exists; Clear
    // comes first so the store holds only this save.
    void BeforeDestruction() override
    {
        m_store->Clear();
        m_store->WriteComponent(this);
        TComponent::BeforeDestruction();
    }
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TStoredSettings>;
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {
                P::Integer(u"Value", &TStoredSettings::Value, &TStoredSettings::SetValue).Default(0),
                P::String(u"Note", &TStoredSettings::Note, &TStoredSettings::SetNote)
                    .StoredIf(&TStoredSettings::IsNoteStored),
            });
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    int Value() const { return m_value; }
    void SetValue(int v)
    {
        m_value = v;
        // True when the setter is called during a read, with both the loading and the reading
        // flags set.
        loadingSeen = ComponentState().Contains(csLoading) && ComponentState().Contains(csReading);
    }
    UnicodeString Note() const { return m_note; }
    void SetNote(const UnicodeString& v) { m_note = v; }
    // Notes equal to "temporary" are never saved.
    bool IsNoteStored() const { return m_note != u"temporary"; }
    bool loadingSeen = false;

private:
    TMemoryStream* m_store;
    int m_value = 42; // the constructor's default
    UnicodeString m_note;
};

class TMoreSettings : public TStoredSettings
{
public:
    explicit TMoreSettings(TMemoryStream* store) : TStoredSettings(store), m_extra(new int(5)) {}
    ~TMoreSettings() override { delete m_extra; }
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TMoreSettings>;
        static const pal::PropertyTable table(
            &TStoredSettings::StaticProperties(),
            {P::Integer(u"Extra", &TMoreSettings::Extra, &TMoreSettings::SetExtra)});
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    int Extra() const { return *m_extra; }
    void SetExtra(int v) { *m_extra = v; }

private:
    int* m_extra; // only valid while the object is whole
};

TEST(SettingsObject, LoadsAfterItsConstructorsAndSavesWhileWhole)
{
    TMemoryStream store;
    {
        TObjectPtr<TMoreSettings> s = MakeOwned<TMoreSettings>(&store);
        // The constructors' values, before anything was saved.
        EXPECT_EQ(s->Value(), 42);
        EXPECT_EQ(s->Extra(), 5);
        s->SetValue(7);
        s->SetExtra(9);
        s->SetNote(u"temporary");
    } // saved by BeforeDestruction
    Bytes b;
    // Value 7 differs from its default 0, and Extra has no default, so both are written; Note
    // "temporary" is not stored.
    b.Raw("TPF0")
        .S("TMoreSettings")
        .S("")
        .S("Value")
        .B({vaInt8, 7})
        .S("Extra")
        .B({vaInt8, 9})
        .B({vaNull, vaNull});
    EXPECT_EQ(Contents(store), b.data);
    {
        TObjectPtr<TMoreSettings> s = MakeOwned<TMoreSettings>(&store);
        EXPECT_EQ(s->Value(), 7);
        EXPECT_EQ(s->Extra(), 9); // the subclass's constructor ran before the load
        // Value was set by the reader during the load.
        EXPECT_TRUE(s->loadingSeen);
        EXPECT_FALSE(s->ComponentState().Contains(csLoading));
        s->SetNote(u"kept");
    }
    // Note "kept" is stored, in the short string form.
    EXPECT_NE(Contents(store).find("\x04Note\x06\x04kept"), std::string::npos);
    // A damaged store leaves the constructor's values.
    store.SetSize(store.Size() - 3);
    TObjectPtr<TMoreSettings> s = MakeOwned<TMoreSettings>(&store);
    EXPECT_EQ(s->Value(), 7); // read before the cut
    EXPECT_FALSE(s->ComponentState().Contains(csLoading));
}

} // namespace
