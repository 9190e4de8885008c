#pragma once
// TGraphic: the base of images that draw on a canvas (TBitmap, TPngImage).

#include "platform/gfx/canvas.h"
#include "platform/rtl/closure.h"

class TStream;

class TGraphic : public TPersistent
{
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;
    // EInvalidGraphic on an unreadable or damaged file, EFOpenError / EFCreateError on the file.
    virtual void LoadFromFile(const UnicodeString& fileName);
    virtual void SaveToFile(const UnicodeString& fileName);
    virtual void LoadFromStream(TStream* stream) = 0;
    virtual void SaveToStream(TStream* stream) = 0;

    bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool value);
    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    bool m_transparent = false;
    bool m_modified = false;
};

class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};
