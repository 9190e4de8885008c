#pragma once
// The suite's bars unit: bar manager, bars, items, links, dock control and popup menus.

#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_dock_control.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/dx/dx_bar_item.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_bar_popup_menu.h"
#include "platform/dx/dx_bar_separator.h"
#include "platform/dx/dx_bar_static.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_bars.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/dx/dx_sub_menu_control.h"
