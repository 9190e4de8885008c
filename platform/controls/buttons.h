/*
 * Declares the speed button, a windowless graphic control that draws its own face, glyph and
 * caption. Buttons with the same nonzero GroupIndex under one parent latch exclusively, and
 * AllowAllUp decides whether the latched one can be raised again. The state fields are protected
 * so that subclasses can read and set the face state, and the other fields are reached through the
 * setters, each of which repaints.
 */
#pragma once
// The class library's Buttons unit: the speed button (a windowless button with a glyph).

#include "platform/controls/controls.h"

// Where the glyph sits beside the caption; blGlyphLeft and blGlyphRight lay the two out
// horizontally, blGlyphTop and blGlyphBottom vertically.
enum TButtonLayout
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};

// The face being shown; the values 0 to 3 line up with the glyph images up, disabled, clicked and
// down.
enum TButtonState
{
    bsUp,
    bsDisabled,
    bsDown,
    bsExclusive
};

// How many images the glyph strip holds; SetNumGlyphs keeps it between 1 and 4.
typedef int TNumGlyphs;

class TSpeedButton : public TGraphicControl
{
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return m_down; }
    void SetDown(bool value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    // The glyph bitmap (always exists; empty until set). NumGlyphs images side by side: up,
    // disabled, clicked, down.
    TBitmap* Glyph() const { return m_glyph.get(); }
    void SetGlyph(TBitmap* value);
    TNumGlyphs NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(TNumGlyphs value);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return m_margin; }
    void SetMargin(int value);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool MouseInControl() const { return m_mouseInControl; }
    TButtonState State() const { return m_state; }
    void Click() override;
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Draws the glyph and caption into the client rectangle (the face is drawn by Paint).
    void DrawGlyphAndCaption(TCanvas* canvas, const TRect& client, const TPoint& offset);
    void UpdateExclusive();

    // Set by the mouse handlers and by SetDown, and corrected by Paint for the enabled state.
    TButtonState m_state = bsUp;
    // True from a left press on an enabled button until its release, or until the button is
    // disabled.
    bool m_dragging = false;
    // Updated only from CM_MOUSEENTER and CM_MOUSELEAVE, and cleared on a release outside an
    // ungrouped button; only flat buttons draw it.
    bool m_mouseInControl = false;

private:
    std::unique_ptr<TBitmap> m_glyph;
    TNumGlyphs m_numGlyphs = 1;
    TButtonLayout m_layout = blGlyphLeft;
    // Negative centres the glyph and caption along the layout axis; zero or more is the pixel
    // offset from the leading edge.
    int m_margin = -1;
    int m_spacing = 4;
    // 0 means no group: SetDown then forces Down to false and UpdateExclusive does nothing.
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    bool m_flat = false;
    bool m_transparent = true;
};
