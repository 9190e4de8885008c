/*
 * Pure string operations on a module path, with no file-system access: the module's base name, the
 * data folder beside the module, and the per-user or common settings folder under an
 * application-data folder.
 */
#include "sdk/plugin_folders.h"

namespace cpp
{

namespace
{

size_t LastSeparator(std::u16string_view path)
{
    return path.find_last_of(u"/\\");
}

} // namespace

std::u16string ModuleBaseName(std::u16string_view modulePath)
{
    size_t separator = LastSeparator(modulePath);
    std::u16string_view name =
        separator == std::u16string_view::npos ? modulePath : modulePath.substr(separator + 1);
    size_t dot = name.rfind(u'.');
    // Only the last dot goes: "a.b.dll" gives "a.b".
    if (dot != std::u16string_view::npos) name = name.substr(0, dot);
    return std::u16string(name);
}

std::u16string ModuleDataFolder(std::u16string_view modulePath, std::u16string_view dataDirName)
{
    size_t separator = LastSeparator(modulePath);
    std::u16string_view folder =
        separator == std::u16string_view::npos ? modulePath : modulePath.substr(0, separator);
    // rfind searches the whole folder and everything after the match is dropped:
    // "C:/x/plugins_x64" becomes "C:/x/plugins", so "p.dll" there has data folder
    // "C:/x/plugins/p_data/", and "C:/a_x64/b" becomes "C:/a".
    size_t x64 = folder.rfind(u"_x64");
    if (x64 != std::u16string_view::npos) folder = folder.substr(0, x64);
    std::u16string result(folder);
    result += u'/';
    result += dataDirName;
    result += u'/';
    return result;
}

std::u16string PluginSettingsFolder(std::u16string_view appDataFolder, std::u16string_view modulePath)
{
    std::u16string result(appDataFolder);
    result += u"/Talmora/plugins/";
    result += ModuleBaseName(modulePath);
    result += u'/';
    return result;
}

} // namespace cpp
