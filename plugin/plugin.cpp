#include "plugin/plugin.h"

const UnicodeString Plugin::TlfSubDirectory = u"ambrelon/";

Plugin::Plugin(HINSTANCE module) : cpp::PluginBase(module, u"ambrelon.dll") {}
