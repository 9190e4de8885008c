// Writing a workbook with libxlsxwriter. The file is made under a temporary name in the target's
// folder and renamed over the target only when complete, so a failed write leaves an existing file
// as it was.

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
#include "platform/rtl/file_utils.h"
#include "platform/win32/safe_replace.h"
#include "platform/xls/xls_read_write_ii5.h"
#include "platform/xls/xlsx_charsets.h"

namespace
{

// The longest text a cell holds in the file format.
constexpr size_t kMaxCellText = 32767;

[[noreturn]] void Fail(const UnicodeString& fileName, const char* reason)
{
    throw EXLSReadWriteError(
        Exception::FormatMessage(u"Cannot write file %s: %hs", fileName.c_str(), reason));
}

lxw_color_t Rgb(int rgb)
{
    // libxlsxwriter reads 0 as "no colour".
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb & 0xFFFFFF);
}

std::optional<lxw_color_t> IndexColor(TXc12IndexColor color)
{
    static constexpr int kRgb[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                   0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    if (color < 0 || color >= xcAutomatic) return std::nullopt;
    return Rgb(kRgb[color]);
}

uint8_t HorizAlign(TXc12HorizAlignment a)
{
    switch (a)
    {
    case chaLeft:
        return LXW_ALIGN_LEFT;
    case chaCenter:
        return LXW_ALIGN_CENTER;
    case chaRight:
        return LXW_ALIGN_RIGHT;
    case chaFill:
        return LXW_ALIGN_FILL;
    case chaJustify:
        return LXW_ALIGN_JUSTIFY;
    case chaCenterAcross:
        return LXW_ALIGN_CENTER_ACROSS;
    case chaDistributed:
        return LXW_ALIGN_DISTRIBUTED;
    default:
        return LXW_ALIGN_NONE;
    }
}

uint8_t VertAlign(TXc12VertAlignment a)
{
    switch (a)
    {
    case cvaTop:
        return LXW_ALIGN_VERTICAL_TOP;
    case cvaCenter:
        return LXW_ALIGN_VERTICAL_CENTER;
    case cvaJustify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case cvaDistributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    }
}

uint8_t BorderStyle(TXc12CellBorderStyle s)
{
    return s >= cbsNone && s <= cbsSlantedDashDot ? static_cast<uint8_t>(s)
                                                  : static_cast<uint8_t>(LXW_BORDER_NONE);
}

// Formats already made for this workbook, by their description.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook* book) : m_book(book) {}

    // The character set of each font the workbook's style part will list, in its order (the
    // default font first); -1 where there is none to write.
    std::vector<int> FontCharsets() const
    {
        std::vector<int> charsets{-1};
        for (const auto& font : m_fonts)
            charsets.push_back(font.charset == 1 ? -1 : font.charset); // 1: DEFAULT_CHARSET
        return charsets;
    }

    lxw_format* Get(const TXLSCellFormat& f)
    {
        if (f == TXLSCellFormat()) return nullptr;
        for (const auto& [known, format] : m_formats)
            if (known == f) return format;
        lxw_format* format = Make(f);
        m_formats.emplace_back(f, format);
        return format;
    }

private:
    // What libxlsxwriter tells fonts apart by, as far as these formats set it.
    struct FontKey
    {
        std::u16string name;
        double size;
        unsigned style;
        std::optional<int> color;
        int charset;
        bool operator==(const FontKey&) const = default;
    };

    static double FontSize(double size) { return std::isfinite(size) ? std::clamp(size, 1.0, 409.0) : 11.0; }

    lxw_format* Make(const TXLSCellFormat& f)
    {
        const FontKey font{f.FontName.c_str(), FontSize(f.FontSize), f.FontStyle, f.FontColor,
                           std::clamp(f.FontCharset, 0, 255)};
        if (std::find(m_fonts.begin(), m_fonts.end(), font) == m_fonts.end()) m_fonts.push_back(font);
        lxw_format* fmt = workbook_add_format(m_book);
        if (!fmt) throw EOutOfMemory(u"Out of memory");
        if (f.HorizAlignment != chaGeneral) format_set_align(fmt, HorizAlign(f.HorizAlignment));
        format_set_align(fmt, VertAlign(f.VertAlignment));
        if (f.WrapText) format_set_text_wrap(fmt);
        format_set_font_name(
            fmt, pal::ToUtf8(std::u16string_view(f.FontName.c_str(), f.FontName.Length())).c_str());
        format_set_font_size(fmt, FontSize(f.FontSize));
        format_set_font_charset(fmt, static_cast<uint8_t>(std::clamp(f.FontCharset, 0, 255)));
        const TXc12FontStyles style = TXc12FontStyles::FromBits(f.FontStyle);
        if (style.Contains(xfsBold)) format_set_bold(fmt);
        if (style.Contains(xfsItalic)) format_set_italic(fmt);
        if (style.Contains(xfsStrikeOut)) format_set_font_strikeout(fmt);
        if (style.Contains(xfsOutline)) format_set_font_outline(fmt);
        if (style.Contains(xfsShadow)) format_set_font_shadow(fmt);
        if (style.Contains(xfsCondense)) format_set_font_condense(fmt);
        if (style.Contains(xfsExtend)) format_set_font_extend(fmt);
        if (f.FontColor) format_set_font_color(fmt, Rgb(*f.FontColor));
        if (f.FillForeColor)
        {
            format_set_pattern(fmt, LXW_PATTERN_SOLID);
            format_set_fg_color(fmt, Rgb(*f.FillForeColor));
        }
        const struct
        {
            const TXLSBorder& border;
            void (*style)(lxw_format*, uint8_t);
            void (*color)(lxw_format*, lxw_color_t);
        } sides[] = {{f.Left, format_set_left, format_set_left_color},
                     {f.Top, format_set_top, format_set_top_color},
                     {f.Right, format_set_right, format_set_right_color},
                     {f.Bottom, format_set_bottom, format_set_bottom_color}};
        for (const auto& side : sides)
        {
            if (side.border.Style == cbsNone) continue;
            side.style(fmt, BorderStyle(side.border.Style));
            if (const auto color = IndexColor(side.border.Color)) side.color(fmt, *color);
        }
        return fmt;
    }

    lxw_workbook* m_book;
    std::vector<std::pair<TXLSCellFormat, lxw_format*>> m_formats;
    std::vector<FontKey> m_fonts;
};

std::string CellText(const TXLSCell& cell)
{
    std::u16string text = cell.AsString().c_str();
    if (text.size() > kMaxCellText)
    {
        size_t cut = kMaxCellText;
        if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut; // never split a surrogate pair
        text.resize(cut);
    }
    return pal::ToUtf8(text);
}

void CheckWrite(lxw_error error, const UnicodeString& fileName)
{
    if (error != LXW_NO_ERROR) Fail(fileName, lxw_strerror(error));
}

void WriteSheet(lxw_workbook* book, TXLSWorksheet& sheet, FormatCache& formats, const UnicodeString& fileName)
{
    const UnicodeString name = sheet.Name();
    lxw_worksheet* ws = workbook_add_worksheet(book, pal::ToUtf8(name.c_str()).c_str());
    if (!ws) Fail(fileName, "invalid sheet name");

    for (const auto& [index, column] : sheet.GetColumns()->Items())
        if (column->PixelWidth() >= 0)
            CheckWrite(worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(index),
                                                   static_cast<lxw_col_t>(index),
                                                   static_cast<uint32_t>(column->PixelWidth()), nullptr),
                       fileName);
    for (const auto& [index, row] : sheet.GetRows()->Items())
        if (row->PixelHeight() >= 0)
            CheckWrite(worksheet_set_row_pixels(ws, static_cast<lxw_row_t>(index),
                                                static_cast<uint32_t>(std::min(row->PixelHeight(), 546)),
                                                nullptr),
                       fileName);

    // Merged areas first: libxlsxwriter fills them with blanks, which the cells then overwrite.
    TXLSMergedCells* merged = sheet.GetMergedCells();
    for (int i = 0; i < merged->Count(); ++i)
    {
        const TXLSMergedCell& m = merged->GetItems(i);
        if (m.Col1 == m.Col2 && m.Row1 == m.Row2) continue; // a single cell is no area
        const TXLSCell* first = sheet.FindCell(m.Col1, m.Row1);
        lxw_format* fmt = first ? formats.Get(first->Format()) : nullptr;
        CheckWrite(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.Row1), static_cast<lxw_col_t>(m.Col1),
                                         static_cast<lxw_row_t>(m.Row2), static_cast<lxw_col_t>(m.Col2), "",
                                         fmt),
                   fileName);
    }

    for (const auto& [pos, cell] : sheet.Cells())
    {
        const auto row = static_cast<lxw_row_t>(pos.first);
        const auto col = static_cast<lxw_col_t>(pos.second);
        lxw_format* fmt = formats.Get(cell->Format());
        if (cell->CellType() == xctFloat && std::isfinite(cell->AsFloat()))
            CheckWrite(worksheet_write_number(ws, row, col, cell->AsFloat(), fmt), fileName);
        else if (cell->CellType() != xctNone) // texts, and numbers the file format cannot hold
            CheckWrite(worksheet_write_string(ws, row, col, CellText(*cell).c_str(), fmt), fileName);
        else if (fmt)
            CheckWrite(worksheet_write_blank(ws, row, col, fmt), fileName);
    }
}

// libxlsxwriter prints numbers with printf, which follows LC_NUMERIC: a comma locale would put
// "1,5" into the sheet. The writing thread uses the "C" numbers meanwhile; other threads keep theirs.
class CNumbersOnThisThread
{
public:
    CNumbersOnThisThread()
    {
        // The other categories stay the program's.
        locale_t program = duplocale(LC_GLOBAL_LOCALE);
        m_c = program ? newlocale(LC_NUMERIC_MASK, "C", program) : nullptr;
        if (!m_c)
        {
            if (program) freelocale(program);
            throw EOutOfMemory(u"Out of memory");
        }
        m_previous = uselocale(m_c);
    }
    ~CNumbersOnThisThread()
    {
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumbersOnThisThread(const CNumbersOnThisThread&) = delete;
    CNumbersOnThisThread& operator=(const CNumbersOnThisThread&) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
};

struct BookDeleter
{
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

} // namespace

void TXLSReadWriteII5::Write()
{
    if (m_version != xvExcel2007) Fail(m_filename, "only Excel 2007 workbooks are written");
    if (m_filename.IsEmpty()) Fail(m_filename, "no file name");
    // An existing target (a link is followed) must be a file that may be written.
    const std::string target = pal::RtlPathToNative(m_filename);
    struct stat existing
    {
    };
    if (stat(target.c_str(), &existing) == 0 &&
        (!S_ISREG(existing.st_mode) || access(target.c_str(), W_OK) != 0))
        Fail(m_filename, "the file is not writable");

    // Written beside the target and put in its place only when whole; on any failure the
    // temporary file goes and the old file stays.
    pal::SafeReplace replace(std::u16string_view(m_filename.c_str(), m_filename.Length()));
    if (!replace.Ok()) Fail(m_filename, "cannot create a temporary file beside it");
    const std::string temp = pal::RtlPathToNative(UnicodeString(replace.TemporaryPath()));

    const CNumbersOnThisThread numbers;
    std::unique_ptr<lxw_workbook, BookDeleter> book(workbook_new(temp.c_str()));
    if (!book) throw EOutOfMemory(u"Out of memory");
    FormatCache formats(book.get());
    for (auto& sheet : m_sheets)
        WriteSheet(book.get(), *sheet, formats, m_filename);
    const lxw_error error = workbook_close(book.release()); // frees the workbook in any case
    CheckWrite(error, m_filename);
    const std::vector<int> charsets = formats.FontCharsets();
    // The character set is a hint to the reading program; when it cannot be added the
    // workbook stays as libxlsxwriter wrote it.
    if (std::any_of(charsets.begin(), charsets.end(), [](int c) { return c >= 0; }))
        pal::AddFontCharsets(temp, charsets);
    if (!replace.Commit()) Fail(m_filename, "the file cannot be replaced");
}
