// The plugin library with the windows and one more entry point, for the colour tests inside the
// stand-in viewer: a colour picked in one of the holder's dialogs, applied to the selection.

#include "gui/frm_color.h"
#include "plugin/plugin.h"
#include "sdk/dll_entry.h"
#include "sdk/viewer_api.h"

extern "C"
{
    // Runs the dialog with (true) or without alpha; on OK the selected objects get its colour, as
    // the viewer takes it (red in the low byte, blue in the third).
    AMBRELON_EXPORT bool probe_pick_color(bool alpha)
    {
        Plugin* p = dynamic_cast<Plugin*>(plugin);
        if (!p) return false;
        Tfrm_color* holder = Tfrm_color::Instance(p);
        TdxColorDialog* dialog = alpha ? holder->dlg : holder->dlg_transparent;
        if (!dialog->Execute()) return false;
        const uint32_t c = dialog->Color();
        const uint32_t color = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
        if (alpha)
            set_object_color(p->pid, p->selected_id, color, false);
        else
            set_object_color_rgb(p->pid, p->selected_id, color, false);
        invalidate(p->pid);
        return true;
    }
}
