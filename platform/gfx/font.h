#pragma once
// TFont: a font description with a lazily created HFONT. Height is in pixels (negative: the
// character height), Size in points at 96 DPI. Published for component streaming.

#include "platform/gfx/color.h"
#include "platform/gfx/graphics_object.h"
#include "platform/rtl/published.h"
#include "platform/rtl/sysset.h"

enum TFontStyle
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut
};
using TFontStyles = Set<TFontStyle, fsBold, fsStrikeOut>;

enum TFontPitch
{
    fpDefault,
    fpVariable,
    fpFixed
};

enum TFontQuality
{
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqClearType,
    fqClearTypeNatural
};

typedef uint8_t TFontCharset;

class TFont : public TGraphicsObject
{
public:
    TFont();
    ~TFont() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    void Assign(TPersistent* source) override;

    // Created on first use; replaced after every change (the old handle stays valid where it is
    // still selected).
    HFONT Handle();
    // Takes the description of a font handle.
    void SetHandle(HFONT font);

    TFontCharset Charset() const { return m_charset; }
    void SetCharset(TFontCharset value);
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    int Height() const { return m_height; }
    void SetHeight(int value);
    UnicodeString Name() const { return m_name; }
    void SetName(const UnicodeString& value);
    int Orientation() const { return m_orientation; }
    void SetOrientation(int value);
    TFontPitch Pitch() const { return m_pitch; }
    void SetPitch(TFontPitch value);
    TFontQuality Quality() const { return m_quality; }
    void SetQuality(TFontQuality value);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles value);
    // The resolution Size is converted with: the screen's 96, a printer's own on its canvas.
    int PixelsPerInch() const { return m_pixelsPerInch; }
    void SetPixelsPerInch(int value) { m_pixelsPerInch = value > 0 ? value : 96; }

    LOGFONTW LogFont() const;

protected:
    void Changed() override;

private:
    TFontCharset m_charset = DEFAULT_CHARSET;
    TColor m_color = clWindowText;
    int m_height = -11;
    UnicodeString m_name = u"Tahoma";
    int m_orientation = 0;
    TFontPitch m_pitch = fpDefault;
    TFontQuality m_quality = fqDefault;
    TFontStyles m_style;
    HFONT m_handle = nullptr;
    int m_pixelsPerInch = 96;
};
