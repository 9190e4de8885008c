/*
 * Builds a GDI pen for the TPen settings on first use, keeps it, and maps the pen's mix mode to a
 * ROP2 code. Every setter and Assign go through Changed, which deletes the kept handle, so the
 * next Handle() call creates a pen from the current colour, width and style. The destructor
 * deletes whatever handle is still kept.
 */
#include "platform/gfx/pen.h"

TPen::~TPen()
{
    // A handle exists only if Handle() was called after the last change.
    if (m_handle) DeleteObject(m_handle);
}

void TPen::Assign(TPersistent* source)
{
    // Only the four settings are copied, never the other pen's handle: this pen builds its own on
    // its next Handle() call.
    if (auto* p = dynamic_cast<TPen*>(source))
    {
        m_color = p->m_color;
        m_width = p->m_width;
        m_style = p->m_style;
        m_mode = p->m_mode;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TPen::Changed()
{
    // The handle is dropped before listeners are told, so a handler that asks for Handle() gets a
    // pen built from the new settings.
    if (m_handle)
    {
        DeleteObject(m_handle);
        m_handle = nullptr;
    }
    TGraphicsObject::Changed();
}

HPEN TPen::Handle()
{
    if (!m_handle)
    {
        const COLORREF color = static_cast<COLORREF>(ColorToRGB(m_color));
        // Both styles become a one-pixel cosmetic pen of alternate dots, whatever m_width says.
        if (m_style == psAlternate || m_style == psUserStyle)
        {
            LOGBRUSH lb{BS_SOLID, color, 0};
            m_handle = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
        }
        else
        {
            // Indexed by TPenStyle, so its order follows that enum from psSolid to psInsideFrame;
            // psClear gives PS_NULL.
            static const int styles[] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                         PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
            m_handle = CreatePen(styles[m_style], m_width, color);
        }
    }
    return m_handle;
}

int TPen::Rop2() const
{
    // Indexed by TPenMode in declaration order, e.g. pmXor (value 14) gives R2_XORPEN.
    static const int codes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    return codes[m_mode];
}

// An equal value returns early, so setting the same colour twice keeps the pen and fires no change
// notification.
#define PAL_PEN_SETTER(Name, Type, field)                                                                    \
    void TPen::Set##Name(Type value)                                                                         \
    {                                                                                                        \
        if (field == value) return;                                                                          \
        field = value;                                                                                       \
        Changed();                                                                                           \
    }
PAL_PEN_SETTER(Color, TColor, m_color)
PAL_PEN_SETTER(Width, int, m_width)
PAL_PEN_SETTER(Style, TPenStyle, m_style)
PAL_PEN_SETTER(Mode, TPenMode, m_mode)
#undef PAL_PEN_SETTER
