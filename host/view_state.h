#pragma once
// The viewer's whole view: the block that get_view_state hands out and set_view_state takes back,
// laid out in the SDK, where the plugin finds it too.

#include "sdk/viewer_view_state.h"

namespace talmora
{

using ViewState = viewer::ViewState;

} // namespace talmora
