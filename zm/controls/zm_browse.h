#pragma once
// ZM_browse: a read-only viewer of narrow 8-bit text lines on a string grid. Each row is a line;
// the frame characters of the DOS code page (single and double lines, corners, junctions, blocks)
// are drawn as lines and blocks meeting at the character cells' edges. Columns are fixed-width
// scroll steps; column 0 holds a line's text layer, column 1 its graphics layer.

#include "platform/controls/grids.h"

using TGetTextLine = Closure<bool(TObject* sender, int row, AnsiString& line, void* userData)>;
using TChangeText = Closure<void(TObject* sender, int row, AnsiString& text, AnsiString& graphics)>;

// How one arm of a frame character is drawn (see draw_line).
typedef int COOPERANT_type;
// Which part of a character cell a block fills: 0 left half, 1 right, 2 upper, 3 lower, 4 whole.
typedef int DRAW_RECT_type;

class ZM_browse : public TStringGrid
{
public:
    explicit ZM_browse(TComponent* owner);
    ~ZM_browse() override;

    void prepare(void* userData, int fixedWidth, int rows);
    void fill(void* userData, int rows);
    void clear();
    void add_line(const AnsiString& line, int row);
    virtual void read_line_data(int row);
    virtual void prepare_draw(const UnicodeString& text, const TRect& rect, int col, int row);
    virtual void draw_text(const UnicodeString& text, const TRect& rect, int col, int row);

    int left_move(int col) const { return col * m_stepWidth; }
    TFont* get_font() const { return Font(); }
    void set_font(TFont* font);
    void set_color(int index, TColor color);
    void Update() override;
    void set_default_dimentions();
    void reset_rows_height();
    void set_letters_dimentions();
    void reset_cols_width(const AnsiString& line, int row);
    // Whether graphics code c counts as a frame character in the current set.
    bool is_graphics(unsigned char c) const;
    static void Register();

    TColor ColorNormFrgr() const { return m_colors[0]; }
    TColor ColorNormBkgr() const { return m_colors[1]; }
    TColor ColorActvFrgr() const { return m_colors[2]; }
    TColor ColorActvBkgr() const { return m_colors[3]; }
    int StepWidth() const { return m_stepWidth; }
    int CharWidth() const { return m_charWidth; }
    int CharHeight() const { return m_charHeight; }
    int LongestRow() const { return m_longestRow; }

    bool DrawFrames = true;
    bool FullGrahics = true;
    TGetTextLine GetTextLine;
    TChangeText ChangeText;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void CreateWnd() override;
    void DoEnter() override;
    void DoExit() override;
    // Whether this cell starts the painting of its row in this pass (a row is painted once, whole).
    virtual bool check_draw(int col, int row);
    TRect prepare_row_rect(const TRect& rect);
    void draw_graphics(const AnsiString& graphics, const TRect& rect, int col);
    void draw_line(const TRect& cell, int side, COOPERANT_type type);
    void draw_rect(const TRect& cell, DRAW_RECT_type type);

private:
    void* m_userData = nullptr;
    int m_fixedWidth = 0;
    int m_stepWidth = 64;
    int m_longestRow = 0;
    int m_charWidth = 8;
    int m_charHeight = 13;
    std::unique_ptr<TBrush> m_blockBrush;
    TColor m_colors[4] = {clWindowText, clWindow, clWindowText, clWindow};
    // The drawing state of check_draw, kept per browser.
    int m_drawRow = -1;
    int m_drawNextCol = -1;
};
