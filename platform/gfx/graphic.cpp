/*
 * Gives TGraphic its file loading and saving by opening a file stream for the subclass's stream
 * methods, and marks each change as modified before notifying OnChange.
 */
#include "platform/gfx/graphic.h"

#include "platform/rtl/file_stream.h"

void TGraphic::LoadFromFile(const UnicodeString& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const UnicodeString& fileName)
{
    TFileStream stream(fileName, fmCreate);
    SaveToStream(&stream);
}

void TGraphic::SetTransparent(bool value)
{
    if (m_transparent == value) return;
    m_transparent = value;
    Changed();
}

void TGraphic::Changed()
{
    m_modified = true;
    if (OnChange) OnChange(this);
}
