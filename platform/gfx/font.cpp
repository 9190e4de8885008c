/*
 * TFont holds a font description as plain fields, turns it into a LOGFONTW and creates an HFONT
 * from that only when Handle is first asked for. Every path that alters the description (the
 * generated setters, Assign, SetHandle) ends in Changed, which deletes the cached handle so the
 * next Handle call builds one from the new fields. Size is not stored: it is derived from the
 * pixel height and m_pixelsPerInch, and SetSize writes the height back. The charset identifiers
 * are registered under the name TFontCharset during static initialisation, and the Charset
 * property looks them up by that name.
 */
#include "platform/gfx/font.h"

#include "platform/rtl/ident_map.h"

namespace
{

// The character sets stream by name, as the class library registers them.
const TIdentMapEntry kCharsets[] = {
    {ANSI_CHARSET, u"ANSI_CHARSET"},
    {DEFAULT_CHARSET, u"DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, u"SYMBOL_CHARSET"},
    {MAC_CHARSET, u"MAC_CHARSET"},
    {SHIFTJIS_CHARSET, u"SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, u"HANGEUL_CHARSET"},
    {JOHAB_CHARSET, u"JOHAB_CHARSET"},
    {GB2312_CHARSET, u"GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, u"CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, u"GREEK_CHARSET"},
    {TURKISH_CHARSET, u"TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, u"VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, u"HEBREW_CHARSET"},
    {ARABIC_CHARSET, u"ARABIC_CHARSET"},
    {BALTIC_CHARSET, u"BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, u"RUSSIAN_CHARSET"},
    {THAI_CHARSET, u"THAI_CHARSET"},
    {EASTEUROPE_CHARSET, u"EASTEUROPE_CHARSET"},
    {OEM_CHARSET, u"OEM_CHARSET"},
};
constexpr size_t kCharsetCount = sizeof kCharsets / sizeof kCharsets[0];

bool CharsetToIdent(int charset, UnicodeString& ident)
{
    return IntToIdent(charset, ident, kCharsets, kCharsetCount);
}

bool IdentToCharset(const UnicodeString& ident, int& charset)
{
    return IdentToInt(ident, charset, kCharsets, kCharsetCount);
}

// Runs during static initialisation; the comma operator lets the registration call serve as the
// initialiser of a constant.
const bool kCharsetsRegistered =
    (RegisterIntegerConsts(u"TFontCharset", IdentToCharset, CharsetToIdent), true);

} // namespace

TFont::TFont() = default;

TFont::~TFont()
{
    if (m_handle) DeleteObject(m_handle);
}

const pal::PropertyTable& TFont::StaticProperties()
{
    (void)kCharsetsRegistered;
    using P = pal::Publish<TFont>;
    static const pal::PropertyTable table(
        nullptr, {
                     // No declared default for Charset and Style: they are always written.
                     P::Integer(u"Charset", &TFont::Charset, &TFont::SetCharset).Idents(u"TFontCharset"),
                     P::Integer(u"Color", &TFont::Color, &TFont::SetColor).Idents(u"TColor"),
                     P::Integer(u"Height", &TFont::Height, &TFont::SetHeight),
                     P::String(u"Name", &TFont::Name, &TFont::SetName),
                     P::Integer(u"Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0),
                     P::Enumeration(u"Pitch", &TFont::Pitch, &TFont::SetPitch,
                                    {u"fpDefault", u"fpVariable", u"fpFixed"})
                         .Default(fpDefault),
                     P::Integer(u"Size", &TFont::Size, &TFont::SetSize).Stored(false),
                     P::Set(u"Style", &TFont::Style, &TFont::SetStyle,
                            {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"}),
                     P::Enumeration(u"Quality", &TFont::Quality, &TFont::SetQuality,
                                    {u"fqDefault", u"fqDraft", u"fqProof", u"fqNonAntialiased",
                                     u"fqAntialiased", u"fqClearType", u"fqClearTypeNatural"})
                         .Default(fqDefault),
                 });
    return table;
}

void TFont::Assign(TPersistent* source)
{
    // Only another TFont is copied field by field; any other source goes to the base class Assign.
    // m_pixelsPerInch is not copied, so the target keeps its own resolution.
    if (auto* f = dynamic_cast<TFont*>(source))
    {
        // Heights convert through points when resolutions differ: a -11 pixel font at 96 is Size
        // 8, and onto a target at 600 it becomes -MulDiv(8, 600, 72) = -67.
        m_charset = f->m_charset;
        m_color = f->m_color;
        // A font from another resolution keeps its size in points (screen font onto a printer).
        m_height =
            f->m_pixelsPerInch == m_pixelsPerInch ? f->m_height : -MulDiv(f->Size(), m_pixelsPerInch, 72);
        m_name = f->m_name;
        m_orientation = f->m_orientation;
        m_pitch = f->m_pitch;
        m_quality = f->m_quality;
        m_style = f->m_style;
        // One Changed after all fields, rather than the per-field setters, drops the stale handle
        // once.
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TFont::Changed()
{
    // Nulling the handle is what makes Handle build a new one; the base Changed runs after, so
    // anything it triggers that calls Handle already sees the new description.
    if (m_handle)
    {
        DeleteObject(m_handle);
        m_handle = nullptr;
    }
    TGraphicsObject::Changed();
}

LOGFONTW TFont::LogFont() const
{
    // Zero-initialised, so every field not set below is 0 and the face name stays terminated.
    LOGFONTW lf{};
    lf.lfHeight = m_height;
    lf.lfEscapement = m_orientation;
    lf.lfOrientation = m_orientation;
    // Only bold is expressed in the weight: FW_BOLD or FW_NORMAL, never an in-between weight.
    lf.lfWeight = m_style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = m_style.Contains(fsItalic);
    lf.lfUnderline = m_style.Contains(fsUnderline);
    lf.lfStrikeOut = m_style.Contains(fsStrikeOut);
    lf.lfCharSet = m_charset;
    // The TFontQuality order matches GDI's quality values 0 to 6, so the enum is cast directly.
    lf.lfQuality = static_cast<BYTE>(m_quality);
    lf.lfPitchAndFamily = m_pitch == fpFixed      ? FIXED_PITCH
                          : m_pitch == fpVariable ? VARIABLE_PITCH
                                                  : DEFAULT_PITCH;
    const std::u16string& name = m_name.u16();
    // At most LF_FACESIZE - 1 code units are copied, keeping the last element zero; a longer name
    // is cut.
    for (size_t i = 0; i < name.size() && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = name[i];
    return lf;
}

HFONT TFont::Handle()
{
    if (!m_handle)
    {
        const LOGFONTW lf = LogFont();
        m_handle = CreateFontIndirectW(&lf);
    }
    return m_handle;
}

void TFont::SetHandle(HFONT font)
{
    LOGFONTW lf;
    // A null handle, or one GetObjectW cannot describe in full, leaves the font unchanged.
    if (!font || GetObjectW(font, sizeof lf, &lf) != sizeof lf) return;
    m_height = lf.lfHeight;
    m_orientation = lf.lfEscapement;
    m_charset = lf.lfCharSet;
    // The low two bits of lfPitchAndFamily hold the pitch; the family bits are ignored, and
    // quality and colour are not read back.
    m_pitch = (lf.lfPitchAndFamily & 3) == FIXED_PITCH      ? fpFixed
              : (lf.lfPitchAndFamily & 3) == VARIABLE_PITCH ? fpVariable
                                                            : fpDefault;
    m_style.Clear();
    // Weights from FW_BOLD (700) up count as bold; 600 does not.
    if (lf.lfWeight >= FW_BOLD) m_style << fsBold;
    if (lf.lfItalic) m_style << fsItalic;
    if (lf.lfUnderline) m_style << fsUnderline;
    if (lf.lfStrikeOut) m_style << fsStrikeOut;
    std::u16string name;
    // Reads up to the first zero or LF_FACESIZE units, so an unterminated name is still bounded.
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i)
        name += lf.lfFaceName[i];
    m_name = name;
    // The given handle is not kept: Changed deletes the cached one, and the next Handle creates a
    // fresh HFONT from the fields just read.
    Changed();
}

// Each setter returns early on an equal value, so repeated assignments neither drop the handle nor
// call Changed.
#define PAL_FONT_SETTER(Name, Type, field)                                                                   \
    void TFont::Set##Name(Type value)                                                                        \
    {                                                                                                        \
        if (field == value) return;                                                                          \
        field = value;                                                                                       \
        Changed();                                                                                           \
    }
PAL_FONT_SETTER(Charset, TFontCharset, m_charset)
PAL_FONT_SETTER(Color, TColor, m_color)
PAL_FONT_SETTER(Height, int, m_height)
PAL_FONT_SETTER(Name, const UnicodeString&, m_name)
PAL_FONT_SETTER(Orientation, int, m_orientation)
PAL_FONT_SETTER(Pitch, TFontPitch, m_pitch)
PAL_FONT_SETTER(Quality, TFontQuality, m_quality)
PAL_FONT_SETTER(Style, TFontStyles, m_style)
#undef PAL_FONT_SETTER

int TFont::Size() const
{
    // Negative heights give positive points: -11 at 96 pixels per inch is -MulDiv(-11, 72, 96) =
    // 8, MulDiv rounding -8.25 to -8.
    return -MulDiv(m_height, 72, PixelsPerInch());
}

void TFont::SetSize(int points)
{
    // The inverse of Size: 8 points at 96 become -MulDiv(8, 96, 72) = -11, so Size 8 and Height
    // -11 round-trip.
    SetHeight(-MulDiv(points, PixelsPerInch(), 72));
}
