/*
 * Exercises the string list: writing and reading delimited and line-broken text, sorted insertion
 * with each duplicates mode, case sensitivity, name=value items, owned objects, index errors,
 * change events with nested updates, copying, and saving or loading files in several encodings.
 * Items turns a list into UTF-8 std::strings so that gtest prints failures readably. The
 * StringListFiles fixture gives each file test its own temporary folder and raw byte access to
 * what was written.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/utf8_texts.h"

namespace
{

// Reads each item through operator[] up to Count.
std::vector<std::string> Items(const TStrings& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i].utf8());
    return out;
}

using V = std::vector<std::string>;

// One row maps a list of items to its delimited text; strict sets the list's strict delimiter
// before writing or reading.
struct DelimitedCase
{
    V items;
    bool strict;
    const char* text;
};

TEST(StringListDelimited, WritingQuotesWhereNeeded)
{
    // One empty item is written as a quoted pair so it reads back as one item, while two empty
    // items need no quotes around a single comma. Blanks are quoted only when the list is not
    // strict.
    const DelimitedCase cases[] = {
        {{}, false, ""},
        {{""}, false, "\"\""},
        {{"", ""}, false, ","},
        {{"a", "b", "c"}, false, "a,b,c"},
        {{"a b", "c"}, false, "\"a b\",c"},
        {{"a b", "c"}, true, "a b,c"},
        {{"x,y", "z"}, true, "\"x,y\",z"},
        {{"say \"hi\""}, false, "\"say \"\"hi\"\"\""},
        {{"say \"hi\""}, true, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, false, "\"tab\there\""},
        {{"tab\there"}, true, "tab\there"},
        {{"żółw", "Łódź"}, false, "żółw,Łódź"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TStringList list;
        list.SetStrictDelimiter(c.strict);
        for (const auto& s : c.items)
            list.Add(W(s.c_str()));
        EXPECT_EQ(list.DelimitedText().utf8(), c.text);
        // With the default ',' and '"', CommaText and DelimitedText give the same text.
        EXPECT_EQ(list.CommaText().utf8(), c.text);
    }
}

TEST(StringListDelimited, ReadingQuotesBlanksAndStrictness)
{
    // Outside strict mode blanks also separate items and are trimmed around delimiters. Text right
    // after a closing quote starts a new item ("\"ab\"cd" gives ab and cd), and an unclosed quote
    // takes the rest. Strict mode splits only at the delimiter.
    const DelimitedCase cases[] = {
        {{}, false, ""},
        {{}, false, "   "},
        {{"a", "b", "c"}, false, "a,b,c"},
        {{"a", "b", "c"}, false, " a , b ,c "},
        {{"a", "b", "c"}, false, "a b c"},
        {{"a", "", "c"}, false, "a,,c"},
        {{"a", ""}, false, "a,"},
        {{"", ""}, false, ","},
        {{"a b", "c"}, false, "\"a b\",c"},
        {{"say \"hi\"", "x"}, false, "\"say \"\"hi\"\"\",x"},
        {{"ab", "cd", "e"}, false, "\"ab\"cd,e"},
        {{"open rest"}, false, "\"open rest"},
        {{""}, false, "\"\""},
        {{"a", " b ", "c"}, true, "a, b ,c"},
        {{"a b c"}, true, "a b c"},
        {{"  "}, true, "  "},
        {{"x,y", "z"}, true, "\"x,y\",z"},
        {{"a", ""}, true, "a,"},
        {{"żółw", "Łódź ok"}, false, "żółw,\"Łódź ok\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TStringList list;
        list.SetStrictDelimiter(c.strict);
        list.SetDelimitedText(W(c.text));
        EXPECT_EQ(Items(list), c.items);
    }
}

TEST(StringListDelimited, OtherDelimiterAndQuote)
{
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    list.SetStrictDelimiter(true);
    list.SetDelimitedText(u"a;'b;c';'it''s'");
    // A doubled quote character inside quotes reads as one, so 'it''s' gives it's.
    EXPECT_EQ(Items(list), (V{"a", "b;c", "it's"}));
    EXPECT_EQ(list.DelimitedText().utf8(), "a;'b;c';'it''s'");
    // CommaText keeps to ',' and '"' whatever the list's own characters are.
    EXPECT_EQ(list.CommaText().utf8(), "a,b;c,it's");
    // SetCommaText also uses ',' and '"', and leaves the list's own delimiter and quote as set.
    list.SetCommaText(u"\"1,2\",3");
    EXPECT_EQ(Items(list), (V{"1,2", "3"}));
    EXPECT_EQ(list.Delimiter(), u';');
    EXPECT_EQ(list.QuoteChar(), u'\'');
}

TEST(StringListDelimited, RoundTripsArbitraryItems)
{
    const V items = {"plain", "with space", "with,comma", "with \"quotes\"", "", "  lead", "end  ", "żółć"};
    // Every item, including empty and blank-edged ones, must survive writing and reading back in
    // both modes.
    for (bool strict : {false, true})
    {
        TStringList a;
        a.SetStrictDelimiter(strict);
        for (const auto& s : items)
            a.Add(W(s.c_str()));
        TStringList b;
        b.SetStrictDelimiter(strict);
        b.SetDelimitedText(a.DelimitedText());
        EXPECT_EQ(Items(b), items) << "strict " << strict;
    }
}

TEST(StringListText, JoinsWithCrLfAndSplitsAnyBreak)
{
    TStringList list;
    // CR LF, LF and CR alone each end a line; the doubled CR LF gives the empty fifth item.
    list.SetText(u"one\r\ntwo\nthree\rfour\r\n\r\nsix");
    EXPECT_EQ(Items(list), (V{"one", "two", "three", "four", "", "six"}));
    // Text joins with CR LF and ends with a break after the last item as well.
    EXPECT_EQ(list.Text().utf8(), "one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");
    list.SetText(u"a\r\n");
    EXPECT_EQ(Items(list), (V{"a"}));
    // A final break ends the last line rather than adding an item, but a second one adds an empty
    // item.
    list.SetText(u"a\n\n");
    EXPECT_EQ(Items(list), (V{"a", ""}));
    list.SetText(u"");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text().utf8(), "");
    list.SetText(u"x\ny");
    list.SetTrailingLineBreak(false);
    EXPECT_EQ(list.Text().utf8(), "x\r\ny");
    list.SetLineBreak(u"|");
    EXPECT_EQ(list.Text().utf8(), "x|y");
    // With "|" as the line break, reading splits only at "|" and the LF stays inside the item.
    list.SetText(u"p|q\nr");
    EXPECT_EQ(Items(list), (V{"p", "q\nr"}));
}

TEST(StringListSorted, InsertsInOrderAndHandlesDuplicates)
{
    TStringList list;
    list.SetSorted(true);
    // The list compares without regard to case here, so "apple" counts as a duplicate of "Apple"
    // and is dropped.
    for (const char16_t* s : {u"pear", u"Apple", u"fig", u"apple", u"banana"})
        list.Add(s);
    EXPECT_EQ(Items(list), (V{"Apple", "banana", "fig", "pear"})); // "apple" is a duplicate of "Apple"
    EXPECT_EQ(list.Add(u"APPLE"), 0);                              // dupIgnore: the existing index
    EXPECT_EQ(list.Count(), 4);
    int index;
    EXPECT_TRUE(list.Find(u"FIG", index));
    EXPECT_EQ(index, 2);
    // On a miss, Find sets index to where the text would be inserted: "cherry" belongs between
    // banana (1) and fig (2), so 2.
    EXPECT_FALSE(list.Find(u"cherry", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf(u"PEAR"), 3);
    EXPECT_EQ(list.IndexOf(u"kiwi"), -1);

    list.SetDuplicates(dupAccept);
    list.Add(u"fig");
    EXPECT_EQ(Items(list), (V{"Apple", "banana", "fig", "fig", "pear"}));
    list.SetDuplicates(dupError);
    try
    {
        list.Add(u"banana");
        FAIL() << "no exception";
    }
    catch (const EStringListError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "String list does not allow duplicates");
    }
    try
    {
        // A sorted list refuses inserting or replacing at a chosen index, since that could break
        // its order.
        list.Insert(0, u"zz");
        FAIL() << "no exception";
    }
    catch (const EStringListError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "Operation not allowed on sorted list");
    }
    EXPECT_THROW(list.SetStrings(0, u"x"), EStringListError);
}

TEST(StringListSorted, CaseSensitivity)
{
    TStringList list;
    list.Add(u"Beta");
    list.Add(u"alpha");
    list.Add(W("Żaba"));
    // Before any change the lookup ignores case, including for Polish capitals.
    EXPECT_EQ(list.IndexOf(u"BETA"), 0);
    EXPECT_EQ(list.IndexOf(W("żABA")), 2);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(u"BETA"), -1);
    EXPECT_EQ(list.IndexOf(u"Beta"), 0);
    list.SetSorted(true);
    list.Add(u"beta");
    // With case sensitivity on, "beta" and "Beta" are distinct and the lowercase one sorts first.
    EXPECT_EQ(Items(list), (V{"alpha", "beta", "Beta", "Żaba"}));
    EXPECT_EQ(list.IndexOf(u"Beta"), 2);
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOf(u"BETA") >= 1, true);
}

TEST(StringListSorted, ConstructedSorted)
{
    TStringList list(dupAccept, true, true);
    list.Add(u"b");
    list.Add(u"B");
    list.Add(u"a");
    list.Add(u"b");
    // The order shows a sorted, case-sensitive list that accepts the repeated "b".
    EXPECT_EQ(Items(list), (V{"a", "b", "b", "B"}));
}

TEST(StringListSort, SortAndCustomSort)
{
    TStringList list;
    for (const char16_t* s : {u"10", u"9", u"100", u"1"})
        list.Add(s);
    list.Sort();
    // Sort compares text, so "10" and "100" come before "9".
    EXPECT_EQ(Items(list), (V{"1", "10", "100", "9"}));
    // The comparator returns the numeric difference: negative, zero or positive for a before,
    // equal to or after b, which gives numeric order.
    list.CustomSort([](TStringList* l, int a, int b)
                    { return StrToInt(l->Strings(a)) - StrToInt(l->Strings(b)); });
    EXPECT_EQ(Items(list), (V{"1", "9", "10", "100"}));
}

TEST(StringListNames, NameValuePairs)
{
    TStringList list;
    list.Add(u"Title=First");
    list.Add(u"Author=jan");
    list.Add(u"NoValue");
    list.Add(u"Empty=");
    EXPECT_EQ(list.Names(0).utf8(), "Title");
    // An item without a separator has an empty name.
    EXPECT_EQ(list.Names(2).utf8(), "");
    // Name lookup ignores case.
    EXPECT_EQ(list.Values(u"author").utf8(), "jan");
    EXPECT_EQ(list.Values(u"missing").utf8(), "");
    EXPECT_EQ(list.ValueFromIndex(0).utf8(), "First");
    EXPECT_EQ(list.IndexOfName(u"EMPTY"), 3);
    list.SetValues(u"Author", u"anna");
    EXPECT_EQ(list[1].utf8(), "Author=anna");
    list.SetValues(u"New", u"1");
    EXPECT_EQ(list[4].utf8(), "New=1");
    // Setting an empty value removes the item rather than keeping "Title=".
    list.SetValues(u"Title", u"");
    EXPECT_EQ(list.IndexOfName(u"Title"), -1);
    // AddPair returns the list, so calls can be chained.
    list.AddPair(u"Pair", u"x")->AddPair(u"Other", u"y");
    EXPECT_EQ(list.Values(u"Other").utf8(), "y");
    list.SetNameValueSeparator(u':');
    list.Add(u"k:v=w");
    // With ':' as separator only the first ':' splits, and '=' is part of the value.
    EXPECT_EQ(list.Values(u"k").utf8(), "v=w");
    list.SetValueFromIndex(list.IndexOfName(u"k"), u"z");
    EXPECT_EQ(list[list.Count() - 1].utf8(), "k:z");
}

// Counts live instances through a shared counter, so tests can see when a list frees the objects
// it holds.
class Tracked : public TObject
{
public:
    explicit Tracked(int& alive) : m_alive(alive) { ++m_alive; }
    ~Tracked() override { --m_alive; }

private:
    int& m_alive;
};

TEST(StringListObjects, OwnedObjectsAreFreed)
{
    int alive = 0;
    {
        // The list given true owns its objects: deleting an item or destroying the list frees the
        // object.
        TStringList list(true);
        list.AddObject(u"a", new Tracked(alive));
        list.AddObject(u"b", new Tracked(alive));
        list.AddObject(u"c", new Tracked(alive));
        list.AddObject(u"d", nullptr);
        EXPECT_EQ(alive, 3);
        TObject* b = list.Objects(1);
        EXPECT_EQ(list.IndexOfObject(b), 1);
        // Moving and exchanging items carry their objects along without freeing any.
        list.Move(1, 3);
        EXPECT_EQ(alive, 3);
        EXPECT_EQ(list.Objects(3), b);
        list.Exchange(0, 3);
        EXPECT_EQ(list.Objects(0), b);
        // Item 0 holds b after the exchange, so deleting it frees b and leaves two alive.
        list.Delete(0);
        EXPECT_EQ(alive, 2);
    }
    // The null object of "d" is skipped; every tracked object was freed with the list.
    EXPECT_EQ(alive, 0);
    TStringList notOwning;
    Tracked kept(alive);
    notOwning.AddObject(u"x", &kept);
    // A list constructed without an argument does not free what it holds, so the stack object
    // stays alive.
    notOwning.Clear();
    EXPECT_EQ(alive, 1);
}

TEST(StringListErrors, IndexOutOfBounds)
{
    TStringList list;
    list.Add(u"a");
    try
    {
        list.Strings(5);
        FAIL() << "no exception";
    }
    catch (const EStringListError& e)
    {
        // The message carries the bad index.
        EXPECT_EQ(e.Message().utf8(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), EStringListError);
    EXPECT_THROW(list.Insert(3, u"x"), EStringListError);
    EXPECT_THROW(list.Objects(1), EStringListError);
    EXPECT_THROW(list.Exchange(0, 1), EStringListError);
}

TEST(StringListEvents, ChangeEventsAndUpdates)
{
    TStringList list;
    std::vector<std::string> log;
    // OnChanging fires before a change and sees the old count; OnChange fires after and sees the
    // new one.
    list.OnChanging = [&](TObject* sender)
    {
        EXPECT_EQ(sender, &list);
        log.push_back("changing " + std::to_string(list.Count()));
    };
    list.OnChange = [&](TObject*) { log.push_back("change " + std::to_string(list.Count())); };
    list.Add(u"a");
    list.Delete(0);
    EXPECT_EQ(log, (V{"changing 0", "change 1", "changing 1", "change 0"}));
    log.clear();
    // Nested updates fire one OnChanging at the outer BeginUpdate and one OnChange at the outer
    // EndUpdate, with the final count of 3.
    list.BeginUpdate();
    list.Add(u"x");
    list.BeginUpdate();
    list.Add(u"y");
    list.EndUpdate();
    list.Add(u"z");
    list.EndUpdate();
    EXPECT_EQ(log, (V{"changing 0", "change 3"}));
    log.clear();
    // Replacing the whole text fires one pair of events, not one per line.
    list.SetText(u"p\nq");
    EXPECT_EQ(log, (V{"changing 3", "change 2"}));
}

TEST(StringListCopy, AssignAddStringsEquals)
{
    TStringList a;
    a.SetDelimiter(u';');
    a.SetCaseSensitive(true);
    // a's address serves as an object pointer only so the copy can be compared for identity.
    a.AddObject(u"one", reinterpret_cast<TObject*>(&a));
    a.Add(u"two");
    TStringList b;
    b.Add(u"old");
    // Assign replaces b's items, copies the object pointers along and takes a's delimiter and case
    // sensitivity.
    b.Assign(&a);
    EXPECT_EQ(Items(b), (V{"one", "two"}));
    EXPECT_EQ(b.Objects(0), reinterpret_cast<TObject*>(&a));
    EXPECT_EQ(b.Delimiter(), u';');
    EXPECT_TRUE(b.CaseSensitive());
    EXPECT_TRUE(a.Equals(&b));
    // Appending a list to itself doubles it, which means the source's original item count is used.
    b.AddStrings(&b);
    EXPECT_EQ(Items(b), (V{"one", "two", "one", "two"}));
    EXPECT_FALSE(a.Equals(&b));
    TStringList c;
    c.Add(u"ONE");
    c.Add(u"two");
    // a is case-sensitive, so "ONE" differs from "one".
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_THROW(c.Assign(nullptr), EConvertError);
}

// Each test gets a fresh temporary folder; SetUp stops the test if it could not be made.
class StringListFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        m_root = m_folder.Path();
    }

    UnicodeString Path(const char* name) const
    {
        // Turns a name inside the folder into the UnicodeString the list's file methods take.
        return UnicodeString(pal::FromUtf8((m_root / name).string()));
    }
    std::string Bytes(const char* name) const
    {
        std::ifstream in(m_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }

    TempDirectory m_folder{"ambrelon_rtl_lists"};
    std::filesystem::path m_root;
};

TEST_F(StringListFiles, Windows1250ByDefault)
{
    TStringList list;
    list.Add(W("Zażółć gęślą jaźń"));
    list.Add(W("ŁÓDŹ"));
    list.SaveToFile(Path("cp1250.txt"));
    // Bytes from the Windows-1250 table: z\xBF \xF3 \xB3 \xE6 ...
    EXPECT_EQ(Bytes("cp1250.txt"), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\n\xA3\xD3\x44\x8F\r\n");
    TStringList back;
    back.LoadFromFile(Path("cp1250.txt"));
    // Loading without a BOM uses the default encoding and reads back the same items.
    EXPECT_TRUE(back.Equals(&list));
    EXPECT_EQ(back.Encoding(), TEncoding::Default());
}

TEST_F(StringListFiles, Utf8WithBomAndUtf16)
{
    TStringList list;
    list.Add(W("Zażółć"));
    list.Add(W("€ and ✓"));
    list.SaveToFile(Path("utf8.txt"), TEncoding::UTF8());
    // UTF-8 output starts with the EF BB BF byte-order mark, and every line, the last included,
    // ends with CR LF.
    EXPECT_EQ(Bytes("utf8.txt"),
              "\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n\xE2\x82\xAC and \xE2\x9C\x93\r\n");
    TStringList back;
    back.LoadFromFile(Path("utf8.txt"));
    EXPECT_TRUE(back.Equals(&list));
    // The encoding is detected from the mark and remembered for later saves.
    EXPECT_EQ(back.Encoding(), TEncoding::UTF8());
    // Saving again keeps the encoding found when loading.
    back.SaveToFile(Path("again.txt"));
    EXPECT_EQ(Bytes("again.txt"), Bytes("utf8.txt"));

    list.SaveToFile(Path("utf16.txt"), TEncoding::Unicode());
    std::string utf16 = Bytes("utf16.txt");
    ASSERT_GE(utf16.size(), 4u);
    // FF FE is the UTF-16 little-endian mark, followed by 'Z' as two bytes.
    EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFEZ\0", 4));
    TStringList back16;
    back16.LoadFromFile(Path("utf16.txt"));
    EXPECT_TRUE(back16.Equals(&list));

    list.SetWriteBOM(false);
    list.SaveToFile(Path("nobom.txt"), TEncoding::UTF8());
    // With the mark turned off, the file starts directly with the text.
    EXPECT_EQ(Bytes("nobom.txt").substr(0, 3), "Za\xC5");
}

TEST_F(StringListFiles, ExplicitEncodingAndStreams)
{
    Write("plain.txt", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\nx");
    TStringList list;
    // An explicit encoding decides how the bytes are read even without a mark.
    list.LoadFromFile(Path("plain.txt"), TEncoding::UTF8());
    EXPECT_EQ(Items(list), (V{"Zażółć", "x"}));
    list.LoadFromFile(Path("plain.txt")); // no BOM: taken as Windows-1250
    EXPECT_EQ(list.Count(), 2);
    // Read in the default encoding the bytes still split into two lines, but the multibyte letters
    // come out as other characters.
    EXPECT_NE(list[0].utf8(), "Zażółć");

    TMemoryStream stream;
    TStringList source;
    source.SetText(u"a\nb");
    source.SaveToStream(&stream, TEncoding::UTF8());
    // Writing left the position at the end of the stream, so it is rewound before the saved bytes
    // are read.
    stream.SetPosition(0);
    TStringList read;
    read.LoadFromStream(&stream);
    EXPECT_EQ(Items(read), (V{"a", "b"}));
    EXPECT_THROW(read.LoadFromFile(Path("missing.txt")), EFOpenError);
}

} // namespace
