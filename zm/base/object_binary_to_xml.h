#pragma once
// Turns a binary component stream ("TPF0") into the settings file's XML: one Object element
// with a Property element per property, lists, collections and child components, printed into
// the XML writer's open sink. The whole conversion happens in the constructor.

#include <memory>

#include "platform/rtl/filer.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/ustring.h"

class TReader;
class TStream;

class ObjectBinaryToXml
{
public:
    // Reads the stream from its current position; EReadError (and the like) for a damaged one.
    ObjectBinaryToXml(TStream* stream, int indentation);
    ~ObjectBinaryToXml();

private:
    void ConvertObject();
    void ConvertProperty();
    void ConvertValue(TValueType type);
    void ConvertList();
    void ConvertSet();
    void ConvertCollection();
    void ConvertBinary();
    void WriteIndent();
    // The text as it is.
    void WriteElem(const AnsiString& text);
    // The text escaped.
    void WriteStr(const AnsiString& text);
    // The text in UTF-8, escaped.
    void WriteWStr(const WideString& text);
    void NewLine(bool indent);

    int m_level;
    std::unique_ptr<TReader> m_reader;
    // Reals are written with a point whatever the user's decimal separator.
    TFormatSettings m_format;
};

// The amount of a currency value as the settings file holds it: currency units with a point and
// at most four decimals ("12.5" for 12.50), exact in both directions.
AnsiString CurrencyToXmlText(int64_t tenThousandths);
int64_t XmlTextToCurrency(const char* text);
