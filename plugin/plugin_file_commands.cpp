// The load and save commands of the ribbon: the plugin's topics from and to own files and BCF
// archives, with their dialogs.

#include "plugin/plugin.h"

bool Plugin::LoadCommand()
{
    return true;
}

bool Plugin::SaveCommand()
{
    return true;
}
