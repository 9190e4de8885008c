#pragma once
// The plugin's folders derived from its module path. Both separators are accepted in the path;
// the folders are written with '/' and end with it.

#include <string>
#include <string_view>

namespace cpp
{

// The module's file name without folder and extension (kept whole when it has no ".").
std::u16string ModuleBaseName(std::u16string_view modulePath);
// The module's folder (the whole path when it has no separator), cut at the last "_x64" in it,
// then '/', dataDirName and '/'.
std::u16string ModuleDataFolder(std::u16string_view modulePath, std::u16string_view dataDirName);
// appDataFolder, '/', "Talmora/plugins/", the base name and '/'.
std::u16string PluginSettingsFolder(std::u16string_view appDataFolder, std::u16string_view modulePath);

} // namespace cpp
