// Probe entry points of the topics window: the host's in-process tests open it and reach it as a
// form of the class library.

#include "gui/frm_topics.h"
#include "plugin/plugin.h"
#include "sdk/dll_entry.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"

namespace
{

// The loaded plugin's topics window; null without either.
Tfrm_topics* TopicsWindowOfPlugin()
{
    auto* p = dynamic_cast<Plugin*>(plugin);
    return p ? dynamic_cast<Tfrm_topics*>(p->frm_topics) : nullptr;
}

} // namespace

extern "C"
{
    // Opens the topics window (made on first use) on the store's topics, shown.
    AMBRELON_EXPORT TForm* probe_topics_window()
    {
        auto* p = dynamic_cast<Plugin*>(plugin);
        if (!p) return nullptr;
        if (!p->frm_topics) p->frm_topics = new Tfrm_topics(p);
        auto* window = TopicsWindowOfPlugin();
        window->UpdateView();
        window->Show();
        return window;
    }
}

extern "C"
{
    // The topic the window shows; null without window or topic.
    AMBRELON_EXPORT Topic* probe_current_topic()
    {
        auto* window = TopicsWindowOfPlugin();
        return window ? window->state.currentTopic : nullptr;
    }
}

extern "C"
{
    // The glyph of the window's filter button; -1 without window.
    AMBRELON_EXPORT int probe_filter_glyph()
    {
        auto* window = TopicsWindowOfPlugin();
        return window ? window->buttonFilter->ImageIndex() : -1;
    }
}

extern "C"
{
    // The text the field grid shows in a cell (column id, row); empty without window.
    AMBRELON_EXPORT const char16_t* probe_info_text(int32_t colId, int32_t row)
    {
        static UnicodeString text;
        auto* window = TopicsWindowOfPlugin();
        text = window ? window->gridInfo->GetCellText(window->gridInfo->get_col_nr(colId), row)
                      : UnicodeString();
        return text.c_str();
    }
}

extern "C"
{
    // The topic on a row of the window's list; null without window or outside the list.
    AMBRELON_EXPORT Topic* probe_visible_topic(int32_t row)
    {
        auto* window = TopicsWindowOfPlugin();
        return window ? window->topicList.GetTopic(row) : nullptr;
    }
}
