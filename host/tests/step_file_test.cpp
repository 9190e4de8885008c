/*
 * Parses small STEP texts wrapped in a fixed header and checks the instances, the argument kinds
 * and the decoded strings. It also checks the line and reason that each damaged text is refused
 * with, and that a missing file throws StepError.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/step_file.h"

using talmora::StepError;
using talmora::StepFile;
using talmora::StepValue;

namespace
{

std::string Wrap(const std::string& data)
{
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;"
           "\n" +
           data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

} // namespace

TEST(StepFile, ReadsInstancesAndValues)
{
    // Covers a doubled quote, $, *, an enumeration, a reference, a mixed number list and a typed
    // value; #2 follows a comment and spans three lines, and 2.5E1 must read as the real 25.0.
    StepFile file = StepFile::Parse(Wrap("#1=IFCTHING('a''b',$,*,.ENUM.,#2,(1,2.5E1,-3),IFCLABEL('x'));\n"
                                         "/* comment */ #2 = IFCOTHER(\n'split',\n());\n"));
    ASSERT_EQ(file.Instances().size(), 2u);
    std::optional<talmora::StepEntity> e = file.Find(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, "IFCTHING");
    ASSERT_EQ(e->args.size(), 7u);
    EXPECT_EQ(e->args[0].text, "a'b");
    EXPECT_EQ(e->args[1].kind, StepValue::Kind::Null);
    EXPECT_EQ(e->args[2].kind, StepValue::Kind::Derived);
    EXPECT_EQ(e->args[3].kind, StepValue::Kind::Enum);
    EXPECT_EQ(e->args[3].text, "ENUM");
    EXPECT_EQ(e->args[4].ref, 2u);
    ASSERT_EQ(e->args[5].items.size(), 3u);
    EXPECT_EQ(e->args[5].items[0].integer, 1);
    EXPECT_EQ(e->args[5].items[1].real, 25.0);
    EXPECT_EQ(e->args[5].items[2].integer, -3);
    EXPECT_EQ(e->args[6].kind, StepValue::Kind::Typed);
    EXPECT_EQ(e->args[6].text, "IFCLABEL");
    EXPECT_EQ(file.Find(2)->line, 8);
    EXPECT_EQ(file.Find(2)->args[0].text, "split");
}

TEST(StepFile, DecodesStringDirectives)
{
    struct Case
    {
        const char* encoded;
        const char* utf8;
    };
    const Case cases[] = {
        {"'Rodinn\\X2\\00FD\\X0\\ d\\X2\\016F\\X0\\m'", "Rodinn\xC3\xBD d\xC5\xAFm"},
        {"'podla\\X2\\017E00ED\\X0\\'", "podla\xC5\xBE\xC3\xAD"},
        {"'caf\\X\\E9'", "caf\xC3\xA9"},
        {"'\\S\\i'", "\xC3\xA9"},
        {"'back\\\\slash'", "back\\slash"},
        {"'\\X4\\0001F600\\X0\\'", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
    {
        StepFile file = StepFile::Parse(Wrap(std::string("#1=IFCLABEL(") + c.encoded + ");\n"));
        EXPECT_EQ(file.Find(1)->args[0].text, c.utf8) << c.encoded;
    }
}

TEST(StepFile, DamagedInputFailsWithLineAndReason)
{
    struct Case
    {
        std::string text;
        int line;
        const char* reason;
    };
    const std::string full = Wrap("#1=IFCA('x');\n#2=IFCB(#1);\n");
    const Case cases[] = {
        {"", 1, "unexpected end of file"},
        {"not a step file", 1, "expected ISO-10303-21"},
        {full.substr(0, full.find("#2=IFCB(") + 5), 8, "unexpected end of file"},
        {full.substr(0, full.find("ENDSEC;\nEND-ISO")), 9, "unexpected end of file"},
        {Wrap("#1=IFCA('open);\n"), 7, "unterminated string"},
        {Wrap("#1=IFCA('x');\n#1=IFCA('y');\n"), 8, "instance #1 defined twice"},
        {Wrap("#0=IFCA('x');\n"), 7, "bad instance number"},
        {Wrap("#99999999999=IFCA('x');\n"), 7, "instance number out of range"},
        {Wrap("#1=IFCA('x')\n#2=IFCA('y');\n"), 8, "expected ';'"},
        {Wrap("#1=IFCA(" + std::string(100, '(') + std::string(100, ')') + ");\n"), 7,
         "lists nested too deeply"},
        {Wrap("#1=IFCA('\\X2\\00G1\\X0\\');\n"), 7, "bad hexadecimal digit in string"},
        {Wrap("#1=IFCA(1.2.3E);\n"), 7, "bad number '1.2.3E'"},
        {"ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n", 4, "no DATA section"},
    };
    for (const Case& c : cases)
    {
        try
        {
            StepFile::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.reason;
        }
        catch (const StepError& e)
        {
            EXPECT_EQ(e.Reason(), c.reason);
            EXPECT_EQ(e.Line(), c.line) << c.reason;
        }
    }
}

TEST(StepFile, MissingFileIsAnError)
{
    EXPECT_THROW(StepFile::Load("/nonexistent/model.ifc"), StepError);
}
