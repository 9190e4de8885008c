/*
 * Tests the CSV reader. Csv_Buffer splits one line in place into fields at a separator, with
 * backslash escapes, quoting, numeric getters and a fixed line size. Csv_File reads a file line by
 * line into the same buffer and joins lines while a quote is open. Fields gathers the columns of
 * the current record as strings, so each check compares whole records. The table cases run through
 * both set_buffer, which splits the caller's writable text, and copy_into_buffer, which splits a
 * copy of a constant string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/testkit/temp_folder.h"
#include "zm/base/csv_file.h"

namespace
{

std::vector<std::string> Fields(const Csv_Buffer& csv)
{
    std::vector<std::string> out;
    // Col is valid only below count; past that it returns nullptr, as NumbersAndMissingFields
    // shows.
    for (uint64_t i = 0; i < csv.count(); ++i)
        out.emplace_back(csv.Col(i));
    return out;
}

struct SplitCase
{
    char separator;
    bool strict;
    std::string line;
    std::vector<std::string> fields;
};

class CsvSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(CsvSplit, SplitsInPlace)
{
    auto csv = std::make_unique<Csv_Buffer>(GetParam().separator, GetParam().strict);
    std::vector<char> text(GetParam().line.begin(), GetParam().line.end());
    // set_buffer splits a writable zero-terminated text, so the copy gets its terminator here.
    text.push_back(0);
    csv->set_buffer(text.data());
    EXPECT_EQ(Fields(*csv), GetParam().fields);
    csv->copy_into_buffer(GetParam().line.c_str());
    EXPECT_EQ(Fields(*csv), GetParam().fields);
}

// Q is the quote character in the comments below.
INSTANTIATE_TEST_SUITE_P(
    Table, CsvSplit,
    testing::Values(SplitCase{';', false, "a;b;c", {"a", "b", "c"}},
                    SplitCase{';', false, "a;;c", {"a", "", "c"}}, SplitCase{';', false, "a;b;", {"a", "b"}},
                    SplitCase{';', false, "", {}}, SplitCase{';', false, ";", {""}},
                    SplitCase{';', false, ";;x", {"", "", "x"}}, SplitCase{';', false, "a\\;b", {"a;b"}},
                    SplitCase{';', false, "a\\,b;c", {"a\\,b", "c"}},
                    SplitCase{';', false, "\"x;y\";z", {"x;y", "z"}},
                    SplitCase{';', true, "\"he said \"\"hi\"\"\";next", {"he said \"hi\"", "next"}},
                    SplitCase{';', false, "\"\"\"\"", {"\""}}, SplitCase{';', false, "a\"\"b", {"a\"b"}},
                    SplitCase{';', true, "\"a;b\" ;c", {"\"a;b\" ;c"}}, // never closed: one field
                    SplitCase{';', true, "\"a\";\"b\"", {"a", "b"}},
                    SplitCase{',', true, "\"a,b\",c", {"a,b", "c"}}, SplitCase{';', false, "\"", {"\""}},
                    SplitCase{'\t', false, "1\t2", {"1", "2"}}));

TEST(DptrVct, GrowsByTwiceTheCountFromTheFirstStep)
{
    Dptr_vct<char*> v;
    char c = 'x';
    std::vector<uint64_t> capacities;
    for (int i = 0; i < 27; ++i)
    {
        v.add(&c);
        capacities.push_back(v.capacity);
    }
    // The capacity triples whenever an add finds the vector full: 1 after the first add, 3 after
    // the second, 9 after the fourth and 27 after the tenth, so each growth adds twice the current
    // count.
    EXPECT_EQ(capacities[0], 1u);
    EXPECT_EQ(capacities[1], 3u);
    EXPECT_EQ(capacities[3], 9u);
    EXPECT_EQ(capacities[9], 27u);
    EXPECT_EQ(v.count, 27u);
    v.clear();
    EXPECT_EQ(v.count, 0u);
    // clear resets the count but keeps the storage.
    EXPECT_EQ(v.capacity, 27u);
}

TEST(CsvBuffer, EscapeRewritesTheText)
{
    Csv_Buffer csv(';', false);
    char text[] = "a\\;b";
    csv.set_buffer(text);
    ASSERT_EQ(csv.count(), 1u);
    EXPECT_STREQ(csv.Col(0), "a;b");
    // Dropping the backslash shifts the rest of the field left inside the caller's array, so the
    // terminator moves from index 4 to 3 and Col(0) points into that array.
    EXPECT_EQ(text[3], 0); // the text ends right after the b
    EXPECT_EQ(csv.Col(0), text);
}

TEST(CsvBuffer, EscapesAndQuotesCanBeSwitchedOff)
{
    Csv_Buffer csv(';', false);
    csv.allow_escapes = false;
    csv.use_quotes = false;
    csv.copy_into_buffer("a\\;\"b;c\"");
    // With both switched off, the backslash and the quotes are ordinary characters and every
    // separator splits.
    EXPECT_EQ(Fields(csv), (std::vector<std::string>{"a\\", "\"b", "c\""}));
}

TEST(CsvBuffer, NumbersAndMissingFields)
{
    Csv_Buffer csv(';', false);
    csv.copy_into_buffer("12;3,5;x;-4");
    EXPECT_EQ(csv.get_int(0, -1), 12);
    EXPECT_EQ(csv.get_int(2, -1), -1);
    // get_int gives its default both for a non-numeric field and for an index past the last field.
    EXPECT_EQ(csv.get_int(9, -1), -1);
    EXPECT_DOUBLE_EQ(csv.get_double(1, 0), 3.5);
    // get_double accepts a comma as the decimal mark and rewrites the field in place to a dot.
    EXPECT_STREQ(csv.Col(1), "3.5");
    EXPECT_DOUBLE_EQ(csv.get_double(2, 7.5), 7.5);
    EXPECT_DOUBLE_EQ(csv.get_double(3, 0), -4);
    EXPECT_DOUBLE_EQ(csv.get_double(4, 1.25), 1.25);
    EXPECT_EQ(csv.Col(4), nullptr);
    EXPECT_STREQ(Csv_Buffer::null, "");
}

TEST(CsvBuffer, LongLineIsCutAtTheBuffer)
{
    auto csv = std::make_unique<Csv_Buffer>(';', false);
    std::string big(Csv_Buffer::kLineSize + 500, 'x');
    big[10] = ';';
    csv->copy_into_buffer(big.c_str());
    ASSERT_EQ(csv->count(), 2u);
    // Only kLineSize characters are kept. The first field takes 10 and the separator 1, which
    // leaves kLineSize minus 11 for the second field, and the 500 extra characters are lost.
    EXPECT_EQ(std::string(csv->Col(1)).size(), static_cast<size_t>(Csv_Buffer::kLineSize - 11));
}

TEST(CsvBuffer, QuoteRules)
{
    Csv_Buffer loose(';', false), strict(';', true);
    bool open = false;
    const char* text = "\"a\"b";
    // In loose mode every quote toggles the open state, whatever follows it.
    loose.update_quotes(text, open, ';');
    EXPECT_TRUE(open);
    loose.update_quotes(text + 2, open, ';');
    EXPECT_FALSE(open);
    open = false;
    strict.update_quotes(text, open, ';');
    EXPECT_TRUE(open);
    strict.update_quotes(text + 2, open, ';'); // followed by b: part of the text
    EXPECT_TRUE(open);
    // In strict mode a closing quote counts only when a separator or a line end follows it.
    strict.update_quotes("\";", open, ';');
    EXPECT_FALSE(open);
    open = true;
    strict.update_quotes("\"\r\n", open, ';');
    EXPECT_FALSE(open);
}

class CsvFileTest : public TempFolder
{
protected:
    std::filesystem::path m_path;
    void SetUp() override
    {
        TempFolder::SetUp();
        m_path = L("test.csv");
    }
    void Write(const std::string& content) const { Put("test.csv", content); }
    std::u16string Path() const { return m_path.u16string(); }
    std::vector<std::vector<std::string>> ReadAll(Csv_File& csv)
    {
        std::vector<std::vector<std::string>> records;
        // Reading starts from the beginning of the file and goes on until get_line answers false;
        // each true answer leaves one record in the buffer.
        EXPECT_TRUE(csv.open_file(Path().c_str()));
        while (csv.get_line())
            records.push_back(Fields(csv));
        return records;
    }
};

using Records = std::vector<std::vector<std::string>>;

TEST_F(CsvFileTest, ReadsRecordsWithBothLineEnds)
{
    Write("a;b\r\nc;d\n\ne;f");
    auto csv = std::make_unique<Csv_File>(';', false);
    // An empty line gives a record with no fields, and the last line is read even without a line
    // end.
    EXPECT_EQ(ReadAll(*csv), (Records{{"a", "b"}, {"c", "d"}, {}, {"e", "f"}}));
    // The file has 13 bytes: 5 for a;b with CR LF, 4 for c;d, 1 for the empty line and 3 for e;f.
    // A file_pos of 13 shows the whole file was consumed.
    EXPECT_EQ(csv->file_length, 13);
    EXPECT_EQ(csv->file_pos, 13);
}

TEST_F(CsvFileTest, QuotedFieldOverTwoLines)
{
    Write("1;\"two\r\nlines\";3\r\nnext;x\r\n");
    auto csv = std::make_unique<Csv_File>(';', false);
    // A line end inside quotes belongs to the field, so this record spans two lines of the file.
    EXPECT_EQ(ReadAll(*csv), (Records{{"1", "two\r\nlines", "3"}, {"next", "x"}}));
}

TEST_F(CsvFileTest, StrictQuotesWithLfLineEnds)
{
    Write("\"a\";\"b\"\n\"c\nd\";\"e\"\n\"last\"");
    auto csv = std::make_unique<Csv_File>(';', true);
    EXPECT_EQ(ReadAll(*csv), (Records{{"a", "b"}, {"c\nd", "e"}, {"last"}}));
}

TEST_F(CsvFileTest, BackslashQuoteCountsAsDoubledQuote)
{
    Write("\"say \\\"x\\\"\";y\n");
    auto csv = std::make_unique<Csv_File>(';', false);
    // Inside a quoted field, a backslash before a quote reads as a doubled quote, which gives one
    // quote.
    EXPECT_EQ(ReadAll(*csv), (Records{{"say \"x\"", "y"}}));
}

TEST_F(CsvFileTest, QuoteOpenAtTheEndDropsTheRecord)
{
    Write("ok;1\n\"never closed;2\nmore\n");
    auto csv = std::make_unique<Csv_File>(';', false);
    // The open quote swallows every following line up to the end of the file, and that record is
    // never returned.
    EXPECT_EQ(ReadAll(*csv), (Records{{"ok", "1"}}));
}

TEST_F(CsvFileTest, SeparatorEndsRecord)
{
    Write("a;b\r\nc;\r\nd;  \r\ne\r\n");
    auto csv = std::make_unique<Csv_File>(';', false);
    // With this flag a record ends only at a line whose last non-blank character is the separator.
    // A trailing empty field is dropped, blanks after the separator form a field of their own, and
    // the final line e never ends a record, so it is not returned.
    csv->separator_ends_record = true;
    // a;b has no separator at its end: the next line is joined directly.
    EXPECT_EQ(ReadAll(*csv), (Records{{"a", "bc"}, {"d", "  "}}));
}

TEST_F(CsvFileTest, HugeLinesComeInPiecesWithoutOverrun)
{
    std::string big(200000, 'x');
    Write("\"" + big + "\n" + big + "\"\nend\n");
    auto csv = std::make_unique<Csv_File>(';', false);
    ASSERT_TRUE(csv->open_file(Path().c_str()));
    // The quoted record cannot grow past the line buffer: it is dropped (get_line answers false);
    // further calls read the rest in pieces of at most one buffer.
    EXPECT_FALSE(csv->get_line());
    // file_pos has advanced even though the record was dropped.
    EXPECT_GT(csv->file_pos, 0);
    for (int i = 0; i < 20; ++i)
    {
        if (!csv->get_line()) continue;
        // Every field stays within one line buffer, however long the line in the file is.
        for (auto& f : Fields(*csv))
            EXPECT_LE(f.size(), static_cast<size_t>(Csv_Buffer::kLineSize));
    }
}

TEST_F(CsvFileTest, MissingFileAndHelpers)
{
    auto csv = std::make_unique<Csv_File>(';', false);
    EXPECT_FALSE(csv->open_file(Path().c_str()));
    EXPECT_FALSE(csv->get_line());
    // The pointer starts non-null, so the check proves that try_get_line writes nullptr when no
    // file is open.
    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(csv->try_get_line(&out), 0);
    EXPECT_EQ(out, nullptr);
    char text[] = "a; b ;  ";
    // Cut at 4 characters, the text ends with b. At 8 characters the separator is followed only by
    // blanks, which still counts, while blanks alone do not.
    EXPECT_FALSE(csv->is_separator_at_end(text, 4));
    EXPECT_TRUE(csv->is_separator_at_end(text, 8));
    char blank[] = "   ";
    EXPECT_FALSE(csv->is_separator_at_end(blank, 3));
    std::strcpy(csv->line, "ab\r\n");
    int len = 4;
    // cut_cr_nl trims the line end in line and lowers the length from 4 to 2.
    csv->cut_cr_nl(&len);
    EXPECT_EQ(len, 2);
    EXPECT_STREQ(csv->line, "ab");
    char quoted[] = "\"a\\\"b";
    // A backslash-quote is rewritten in place to a doubled quote, and the true result reports the
    // change.
    EXPECT_TRUE(csv->check_change_open_quotes(quoted));
    EXPECT_STREQ(quoted, "\"a\"\"b");
    csv->close_file();
}

} // namespace
