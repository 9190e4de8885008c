// The component streaming of TStrings: the defined property "Strings", a vaList of strings,
// written only when the list is not empty.

#include "platform/rtl/filer.h"
#include "platform/rtl/reader.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/writer.h"

void TStrings::DefineProperties(TFiler* filer)
{
    filer->DefineProperty(
        u"Strings",
        [this](TReader* reader)
        {
            reader->ReadListBegin();
            BeginUpdate();
            try
            {
                Clear();
                while (!reader->EndOfList())
                    Add(reader->ReadString());
            }
            catch (...)
            {
                EndUpdate();
                throw;
            }
            EndUpdate();
            reader->ReadListEnd();
        },
        [this](TWriter* writer)
        {
            writer->WriteListBegin();
            for (int i = 0; i < Count(); ++i)
                writer->WriteString(Get(i));
            writer->WriteListEnd();
        },
        Count() > 0);
}
