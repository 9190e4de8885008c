#pragma once
// Replacing a file without ever leaving it half-written: the new content is built in a temporary
// file in the target's folder, then renamed over it.

#include <string>

namespace zipio
{

// The file a write to `path` lands in: symbolic links followed.
std::string ResolveTarget(const std::string& path);
// Creates an empty, new temporary file beside `target`; "" when that fails.
std::string CreateTempBeside(const std::string& target);
// Moves `temp` over `target` (as ResolveTarget gives it), keeping the permission bits of an
// existing target; the data reach the disk first. false when anything fails (temp then removed).
bool ReplaceFileSafely(const std::string& temp, const std::string& target);

} // namespace zipio
