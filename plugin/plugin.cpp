#include "plugin/plugin.h"

Plugin::Plugin(HINSTANCE module) : cpp::PluginBase(module, u"ambrelon.dll") {}
