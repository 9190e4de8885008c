#pragma once
// The plugin's central object. For now a plain plugin object: every operation keeps the default of
// the SDK's base.

#include "platform/rtl/ustring.h"
#include "sdk/cpp_plugin_base.h"

class Plugin : public cpp::PluginBase
{
public:
    explicit Plugin(HINSTANCE module);

    // Prefix of every entry the plugin keeps in the project file and in its own containers.
    static const UnicodeString TlfSubDirectory;
};
