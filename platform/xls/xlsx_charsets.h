#pragma once

#include <string>
#include <vector>

namespace pal
{

// Gives the fonts of a written .xlsx package their character sets, in the order of the style
// part's fonts (-1: none). False when the package cannot be read or written, or its fonts do not
// match the list.
bool AddFontCharsets(const std::string& path, const std::vector<int>& charsets);

} // namespace pal
