/*
 * Converts a binary component stream into XML written to the writer's open sink, and converts
 * currency amounts to and from their text form. The constructor reads the stream signature and
 * then calls ConvertObject once. ConvertObject, ConvertProperty and ConvertValue recurse through
 * properties, lists, collections and child objects. All of them read from one shared TReader in
 * stream order, so each step must consume exactly its own value. m_level is the indentation depth
 * they share: an element raises it while its content is written and lowers it again before its
 * closing tag.
 */
#include "zm/base/object_binary_to_xml.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/reader.h"
#include "platform/rtl/stream.h"
#include "zm/base/base64.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_buff.h"

namespace
{

constexpr const char* kIndentUnit = "   ";
// Binary values are copied in blocks of this size, so a damaged length cannot ask for more
// memory than the stream holds.
constexpr int kBinaryBlock = 64 * 1024;

AnsiString Narrow(const UnicodeString& text)
{
    return AnsiString(text);
}

} // namespace

AnsiString CurrencyToXmlText(int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude is computed as -(x+1)+1 in unsigned arithmetic, so INT64_MIN, whose negation
    // does not fit in int64_t, still gives 9223372036854775808.
    const uint64_t magnitude =
        negative ? static_cast<uint64_t>(-(tenThousandths + 1)) + 1 : static_cast<uint64_t>(tenThousandths);
    // Whole units come first, then up to four decimals with trailing zeros dropped. For example,
    // 125000 gives "12" and fraction 5000, which is trimmed to "5", so the result is "12.5". 10000
    // gives "1" with no point, and -5 gives "-0.0005".
    std::string text = std::to_string(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction)
    {
        std::string digits = std::to_string(fraction);
        // Padding to four digits keeps a fraction of 50 as ".005" rather than ".5".
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return AnsiString((negative ? "-" : "") + text);
}

int64_t XmlTextToCurrency(const char* text)
{
    // A null text gives 0. Leading white space and one sign are skipped, and parsing stops at the
    // first character that fits nowhere, so "12abc" gives 120000.
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    // Amounts beyond the fixed-point range stop at its ends.
    constexpr uint64_t kUnitsCap = 1000000000000000ull;
    uint64_t units = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        units = units >= kUnitsCap ? kUnitsCap : units * 10 + static_cast<uint64_t>(*text - '0');
    uint64_t fraction = 0;
    int decimals = 0;
    // A point and a comma both start the decimals. Digits after the fourth are ignored, not
    // rounded, and fewer digits are scaled up: "-12.5" gives units 12 and fraction 5, scaled to
    // 5000, so the result is -125000.
    if (*text == '.' || *text == ',')
        for (++text; *text >= '0' && *text <= '9' && decimals < 4; ++text, ++decimals)
            fraction = fraction * 10 + static_cast<uint64_t>(*text - '0');
    for (; decimals < 4; ++decimals)
        fraction *= 10;
    const uint64_t magnitude = units * 10000 + fraction;
    // A negative amount may reach INT64_MAX+1, which the unsigned negation on the return line
    // turns into INT64_MIN.
    const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
    const uint64_t clamped = magnitude > limit ? limit : magnitude;
    return negative ? static_cast<int64_t>(0 - clamped) : static_cast<int64_t>(clamped);
}

ObjectBinaryToXml::ObjectBinaryToXml(TStream* stream, int indentation)
    : m_level(indentation), m_reader(std::make_unique<TReader>(stream, 4096)),
      m_format(TFormatSettings::Invariant())
{
    // The separator is set to '.' again, so FloatToStr output never depends on the user's locale.
    m_format.DecimalSeparator = u'.';
    m_reader->ReadSignature();
    ConvertObject();
}

ObjectBinaryToXml::~ObjectBinaryToXml() = default;

void ObjectBinaryToXml::ConvertObject()
{
    TFilerFlags flags;
    int childPos = 0;
    // The flags and child position are read only to move past the prefix; the XML keeps neither.
    m_reader->ReadPrefix(flags, childPos);
    m_reader->ReadStr(); // the class name is not written
    const UnicodeString name = m_reader->ReadStr();
    // Each object opens on a new line at the current level. Its closing tag is written without a
    // newline, so whatever the parent writes next starts the next line.
    NewLine(true);
    WriteElem("<Object");
    if (!name.IsEmpty()) WriteElem(" Name=\"" + Narrow(name) + "\"");
    WriteElem(">");
    NewLine(false);
    ++m_level;
    // Properties come first and end at one list end. Child objects follow and end at a second list
    // end; each child is converted by this same method one level deeper.
    while (!m_reader->EndOfList())
        ConvertProperty();
    m_reader->ReadListEnd();
    while (!m_reader->EndOfList())
        ConvertObject();
    m_reader->ReadListEnd();
    --m_level;
    WriteIndent();
    WriteElem("</Object>");
}

void ObjectBinaryToXml::ConvertProperty()
{
    const UnicodeString name = m_reader->ReadStr();
    const TValueType type = m_reader->NextValue();
    WriteIndent();
    // vaUTF8String is written with vaWString's number, so the XML uses one type for wide text
    // whichever of the two the stream held.
    WriteElem("<Property Name=\"" + Narrow(name) + "\" Type=\"" +
              AnsiString(IntToStr(static_cast<int>(type == vaUTF8String ? vaWString : type))) + "\">");
    ConvertValue(type);
    WriteElem("</Property>");
    NewLine(false);
}

void ObjectBinaryToXml::ConvertValue(TValueType type)
{
    switch (type)
    {
    // These three types carry no data: ReadValue only consumes the type marker, and all three are
    // written as 0.
    case vaNull:
    case vaNil:
    case vaFalse:
        m_reader->ReadValue();
        WriteElem("0");
        break;
    case vaTrue:
        m_reader->ReadValue();
        WriteElem("1");
        break;
    case vaList:
        ConvertList();
        break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
        WriteElem(AnsiString(IntToStr(m_reader->ReadInteger())));
        break;
    case vaInt64:
        WriteElem(AnsiString(IntToStr(m_reader->ReadInt64())));
        break;
    case vaExtended:
    case vaDouble:
        WriteElem(AnsiString(FloatToStr(m_reader->ReadFloat(), m_format)));
        break;
    case vaSingle:
        WriteElem(AnsiString(FloatToStr(m_reader->ReadSingle(), m_format)));
        break;
    case vaDate:
        WriteElem(AnsiString(FloatToStr(m_reader->ReadDate(), m_format)));
        break;
    case vaCurrency:
        WriteElem(CurrencyToXmlText(m_reader->ReadCurrency().Val));
        break;
    case vaString:
    case vaLString:
        WriteStr(Narrow(m_reader->ReadString()));
        break;
    case vaWString:
    case vaUTF8String:
        WriteWStr(m_reader->ReadString());
        break;
    case vaIdent:
        WriteStr(Narrow(m_reader->ReadIdent()));
        break;
    case vaSet:
        ConvertSet();
        break;
    case vaCollection:
        ConvertCollection();
        break;
    case vaBinary:
        ConvertBinary();
        break;
    default:
        // Any other type marker stops the conversion with EReadError.
        throw EReadError(u"Invalid property value");
    }
}

void ObjectBinaryToXml::ConvertList()
{
    // List items have no Name attribute. Each item starts on its own line one level deeper, and
    // the closing NewLine at the outer level puts the caller's </Property> on its own line.
    m_reader->ReadListBegin();
    ++m_level;
    while (!m_reader->EndOfList())
    {
        NewLine(true);
        const TValueType type = m_reader->NextValue();
        WriteElem("<Property Type=\"" +
                  AnsiString(IntToStr(static_cast<int>(type == vaUTF8String ? vaWString : type))) + "\">");
        ConvertValue(type);
        WriteElem("</Property>");
    }
    m_reader->ReadListEnd();
    --m_level;
    NewLine(true);
}

void ObjectBinaryToXml::ConvertSet()
{
    // Names are read until an empty one ends the set, and they are joined with ", ". A set of A
    // and B becomes "A, B"; an empty set becomes empty text.
    m_reader->ReadValue();
    AnsiString members;
    for (;;)
    {
        const UnicodeString member = m_reader->ReadStr();
        if (member.IsEmpty()) break;
        if (!members.IsEmpty()) members += ", ";
        members += Narrow(member);
    }
    WriteStr(members);
}

void ObjectBinaryToXml::ConvertCollection()
{
    m_reader->ReadValue();
    // Levels are set from the saved value rather than counted up and down: Items sits one level
    // deeper than the property, each Item two levels deeper and the item's properties three.
    const int level = m_level;
    m_level = level + 1;
    NewLine(true);
    WriteElem("<Items>");
    while (!m_reader->EndOfList())
    {
        m_level = level + 2;
        NewLine(true);
        WriteElem("<Item>");
        const TValueType next = m_reader->NextValue();
        // An integer that precedes an item's property list is written as the Item's text, ahead of
        // its properties.
        if (next == vaInt8 || next == vaInt16 || next == vaInt32)
            WriteElem(AnsiString(IntToStr(m_reader->ReadInteger())));
        m_reader->ReadListBegin();
        NewLine(false);
        m_level = level + 3;
        while (!m_reader->EndOfList())
            ConvertProperty();
        m_reader->ReadListEnd();
        m_level = level + 2;
        WriteIndent();
        WriteElem("</Item>");
    }
    m_reader->ReadListEnd();
    m_level = level + 1;
    NewLine(true);
    WriteElem("</Items>");
    m_level = level;
    NewLine(true);
}

void ObjectBinaryToXml::ConvertBinary()
{
    m_reader->ReadValue();
    int32_t size = 0;
    m_reader->Read(&size, 4);
    // A negative length ends the conversion with EReadError.
    if (size < 0) throw EReadError(u"Invalid binary value");
    ZmBuff bytes;
    std::vector<unsigned char> block(kBinaryBlock);
    for (int32_t left = size; left > 0;)
    {
        const int n = left < kBinaryBlock ? left : kBinaryBlock;
        m_reader->Read(block.data(), n);
        bytes.add(block.data(), n);
        left -= n;
    }
    // base64_encode returns a buffer that the unique_ptr frees once its bytes have been copied
    // into the element text.
    const std::unique_ptr<ZmBuff> text(
        base64_encode(reinterpret_cast<const unsigned char*>(bytes.data), bytes.data_len));
    WriteElem(AnsiString(reinterpret_cast<const char*>(text->data), static_cast<int>(text->data_len)));
}

void ObjectBinaryToXml::WriteIndent()
{
    for (int i = 0; i < m_level; ++i)
        xml_txt_raw(kIndentUnit);
}

void ObjectBinaryToXml::WriteElem(const AnsiString& text)
{
    xml_txt_raw(text.c_str());
}

void ObjectBinaryToXml::WriteStr(const AnsiString& text)
{
    // Leading white space would be dropped by the reader: it goes out as character references.
    const char* p = text.c_str();
    // Only leading white space becomes references, so "  a" goes out as "&#32;&#32;a"; the rest
    // goes through xml_txt.
    for (; *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'; ++p)
        xml_print("&#%d;", *p);
    xml_txt(p);
}

void ObjectBinaryToXml::WriteWStr(const WideString& text)
{
    // The wide text becomes UTF-8 bytes held in an AnsiString, so WriteStr escapes bytes, not
    // characters.
    WriteStr(AnsiString(pal::ToUtf8(text.u16())));
}

void ObjectBinaryToXml::NewLine(bool indent)
{
    xml_put('\n');
    if (indent) WriteIndent();
}
