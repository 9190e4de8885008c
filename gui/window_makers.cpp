/*
 * Supplies two window-making lambdas that build this layer's topics and colour forms for a plugin.
 */
#include "gui/window_makers.h"

#include "gui/frm_color.h"
#include "gui/frm_topics.h"

WindowMakers GuiWindowMakers()
{
    return {[](Plugin* plugin) -> TopicsWindow* { return new Tfrm_topics(plugin); },
            [](Plugin* plugin) -> ColorWindow* { return make<Tfrm_color>(plugin); }};
}
