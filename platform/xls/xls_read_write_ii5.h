#pragma once
// The workbook writer, as far as a grid export uses it: one or more sheets of cells holding numbers
// or texts with their formats, column widths and row heights in pixels and merged areas, written as
// an Excel 2007 workbook (.xlsx) through libxlsxwriter. The workbook is kept in memory until Write,
// as libxlsxwriter writes a file in one go.

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysset.h"
#include "platform/rtl/ustring.h"

enum TExcelVersion
{
    xvNone,
    xvExcel21,
    xvExcel30,
    xvExcel40,
    xvExcel50,
    xvExcel97,
    xvExcel2007
};

enum TXc12HorizAlignment
{
    chaGeneral,
    chaLeft,
    chaCenter,
    chaRight,
    chaFill,
    chaJustify,
    chaCenterAcross,
    chaDistributed
};

enum TXc12VertAlignment
{
    cvaTop,
    cvaCenter,
    cvaBottom,
    cvaJustify,
    cvaDistributed
};

// In the order of the file format's border styles.
enum TXc12CellBorderStyle
{
    cbsNone,
    cbsThin,
    cbsMedium,
    cbsDashed,
    cbsDotted,
    cbsThick,
    cbsDouble,
    cbsHair,
    cbsMediumDashed,
    cbsDashDot,
    cbsMediumDashDot,
    cbsDashDotDot,
    cbsMediumDashDotDot,
    cbsSlantedDashDot
};

// The first entries of the file format's indexed palette.
enum TXc12IndexColor
{
    xcBlack,
    xcWhite,
    xcRed,
    xcBrightGreen,
    xcBlue,
    xcYellow,
    xcPink,
    xcTurquoise,
    xcAutomatic
};

enum TXc12FontStyle
{
    xfsBold,
    xfsItalic,
    xfsStrikeOut,
    xfsOutline,
    xfsShadow,
    xfsCondense,
    xfsExtend
};
using TXc12FontStyles = Set<TXc12FontStyle, xfsBold, xfsExtend>;

enum TXLSCellType
{
    xctNone,
    xctFloat,
    xctString
};

// Raised by Write when the workbook cannot be written, and for cells outside the sheet's limits.
class EXLSReadWriteError : public Exception
{
public:
    using Exception::Exception;
};

// One side of a cell's border.
struct TXLSBorder
{
    TXc12CellBorderStyle Style = cbsNone;
    TXc12IndexColor Color = xcAutomatic;
    bool operator==(const TXLSBorder&) const = default;
    auto operator<=>(const TXLSBorder&) const = default;
};

// A cell's format; equal formats are written once.
struct TXLSCellFormat
{
    TXc12HorizAlignment HorizAlignment = chaGeneral;
    TXc12VertAlignment VertAlignment = cvaBottom;
    bool WrapText = false;
    int FontCharset = 1; // DEFAULT_CHARSET
    UnicodeString FontName = u"Calibri";
    double FontSize = 11;
    unsigned FontStyle = 0;           // bits of TXc12FontStyle
    std::optional<int> FontColor;     // 0xRRGGBB; none: automatic
    std::optional<int> FillForeColor; // 0xRRGGBB of a solid fill; none: no fill
    TXLSBorder Left, Top, Right, Bottom;
    bool operator==(const TXLSCellFormat&) const = default;
};

class TXLSCell
{
public:
    TXLSCellType CellType() const { return m_type; }
    double AsFloat() const { return m_type == xctFloat ? m_number : 0.0; }
    UnicodeString AsString() const;

    TXc12HorizAlignment HorizAlignment() const { return m_format.HorizAlignment; }
    void SetHorizAlignment(TXc12HorizAlignment value) { m_format.HorizAlignment = value; }
    TXc12VertAlignment VertAlignment() const { return m_format.VertAlignment; }
    void SetVertAlignment(TXc12VertAlignment value) { m_format.VertAlignment = value; }
    bool WrapText() const { return m_format.WrapText; }
    void SetWrapText(bool value) { m_format.WrapText = value; }

    int FontCharset() const { return m_format.FontCharset; }
    void SetFontCharset(int value) { m_format.FontCharset = value; }
    UnicodeString FontName() const { return m_format.FontName; }
    void SetFontName(const UnicodeString& value) { m_format.FontName = value; }
    double FontSize() const { return m_format.FontSize; }
    void SetFontSize(double value) { m_format.FontSize = value; }
    TXc12FontStyles GetFontStyle() const;
    void SetFontStyle(TXc12FontStyles value);
    // 0xRRGGBB; -1 while automatic.
    int FontColor() const { return m_format.FontColor.value_or(-1); }
    void SetFontColor(int rgb) { m_format.FontColor = rgb & 0xFFFFFF; }
    int FillPatternForeColorRGB() const { return m_format.FillForeColor.value_or(-1); }
    void SetFillPatternForeColorRGB(int rgb) { m_format.FillForeColor = rgb & 0xFFFFFF; }

    void SetBorderLeftStyle(TXc12CellBorderStyle value) { m_format.Left.Style = value; }
    void SetBorderLeftColor(TXc12IndexColor value) { m_format.Left.Color = value; }
    void SetBorderTopStyle(TXc12CellBorderStyle value) { m_format.Top.Style = value; }
    void SetBorderTopColor(TXc12IndexColor value) { m_format.Top.Color = value; }
    void SetBorderRightStyle(TXc12CellBorderStyle value) { m_format.Right.Style = value; }
    void SetBorderRightColor(TXc12IndexColor value) { m_format.Right.Color = value; }
    void SetBorderBottomStyle(TXc12CellBorderStyle value) { m_format.Bottom.Style = value; }
    void SetBorderBottomColor(TXc12IndexColor value) { m_format.Bottom.Color = value; }
    TXc12CellBorderStyle BorderLeftStyle() const { return m_format.Left.Style; }
    TXc12CellBorderStyle BorderTopStyle() const { return m_format.Top.Style; }
    TXc12CellBorderStyle BorderRightStyle() const { return m_format.Right.Style; }
    TXc12CellBorderStyle BorderBottomStyle() const { return m_format.Bottom.Style; }

    const TXLSCellFormat& Format() const { return m_format; }

private:
    friend class TXLSWorksheet;
    TXLSCellType m_type = xctNone;
    double m_number = 0;
    std::u16string m_text;
    TXLSCellFormat m_format;
};

class TXLSColumn
{
public:
    // -1 while the sheet's default width holds.
    int PixelWidth() const { return m_pixelWidth; }
    void SetPixelWidth(int value) { m_pixelWidth = value < 0 ? 0 : value; }

private:
    int m_pixelWidth = -1;
};

class TXLSRow
{
public:
    // -1 while the sheet's default height holds.
    int PixelHeight() const { return m_pixelHeight; }
    void SetPixelHeight(int value) { m_pixelHeight = value < 0 ? 0 : value; }

private:
    int m_pixelHeight = -1;
};

// Columns and rows are made on first access, like cells.
template <class T>
class TXLSLines
{
public:
    explicit TXLSLines(int limit) : m_limit(limit) {}
    T* GetItems(int index);
    int Count() const { return static_cast<int>(m_items.size()); }
    const std::map<int, std::unique_ptr<T>>& Items() const { return m_items; }

private:
    int m_limit;
    std::map<int, std::unique_ptr<T>> m_items;
};
using TXLSColumns = TXLSLines<TXLSColumn>;
using TXLSRows = TXLSLines<TXLSRow>;

struct TXLSMergedCell
{
    int Col1, Row1, Col2, Row2;
};

class TXLSMergedCells
{
public:
    // Corners in any order; EXLSReadWriteError outside the sheet's limits.
    void Add(int col1, int row1, int col2, int row2);
    int Count() const { return static_cast<int>(m_items.size()); }
    const TXLSMergedCell& GetItems(int index) const { return m_items.at(static_cast<size_t>(index)); }
    void Clear() { m_items.clear(); }

private:
    std::vector<TXLSMergedCell> m_items;
};

class TXLSWorksheet
{
public:
    static constexpr int MaxCol = 16383;
    static constexpr int MaxRow = 1048575;

    explicit TXLSWorksheet(const UnicodeString& name);

    UnicodeString Name() const { return m_name; }
    void SetName(const UnicodeString& value) { m_name = value; }
    TXLSColumns* GetColumns() { return &m_columns; }
    TXLSRows* GetRows() { return &m_rows; }
    TXLSMergedCells* GetMergedCells() { return &m_merged; }

    // The cell, made on first access; EXLSReadWriteError outside the sheet's limits.
    TXLSCell* GetCell(int col, int row);
    // The cell when it exists.
    const TXLSCell* FindCell(int col, int row) const;
    void SetAsFloat(int col, int row, double value);
    double GetAsFloat(int col, int row) const;
    void SetAsString(int col, int row, const UnicodeString& value);
    UnicodeString GetAsString(int col, int row) const;
    // Cells by (row, col).
    const std::map<std::pair<int, int>, std::unique_ptr<TXLSCell>>& Cells() const { return m_cells; }

private:
    UnicodeString m_name;
    TXLSColumns m_columns{MaxCol};
    TXLSRows m_rows{MaxRow};
    TXLSMergedCells m_merged;
    std::map<std::pair<int, int>, std::unique_ptr<TXLSCell>> m_cells;
};

class TXLSReadWriteII5 : public TComponent
{
public:
    // A new workbook has one sheet, "Sheet1".
    explicit TXLSReadWriteII5(TComponent* owner = nullptr);
    ~TXLSReadWriteII5() override;

    TExcelVersion Version() const { return m_version; }
    void SetVersion(TExcelVersion value) { m_version = value; }
    int Count() const { return static_cast<int>(m_sheets.size()); }
    // EListError for an index out of range.
    TXLSWorksheet* GetItems(int index);
    TXLSWorksheet* Add();
    UnicodeString Filename() const { return m_filename; }
    void SetFilename(const UnicodeString& value) { m_filename = value; }
    // Writes the workbook to Filename as an Excel 2007 workbook; EXLSReadWriteError when it cannot
    // be written (no file name, a folder that is missing or not writable, another version asked).
    void Write();

private:
    TExcelVersion m_version = xvExcel2007;
    UnicodeString m_filename;
    std::vector<std::unique_ptr<TXLSWorksheet>> m_sheets;
};
