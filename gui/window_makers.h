#pragma once
// The makers of this layer's windows that the plugin object opens: the topics window and the
// holder of the colour dialogs.

#include "plugin/window_makers.h"

WindowMakers GuiWindowMakers();
