#pragma once
// A plugin object of the in-house family for the window layers' tests, with the module of the
// test program and a host window and handle of the test's choosing.

#include "platform/win32/module.h"
#include "sdk/vcl_zm_plugin_base.h"

inline HINSTANCE TestModule()
{
    static int anchor;
    return pal::ModuleFromAddress(&anchor);
}

class WindowPlugin : public vcl_zm::PluginBase
{
public:
    WindowPlugin() : vcl_zm::PluginBase(TestModule(), u"test.dll") { pid = this; }
};
