#pragma once
// Where the mouse wheel goes. By default to the focused window (else the active one); for a person
// at a desktop it goes to the window under the pointer when that window is in another, enabled
// top-level window than the focus, as desktops scroll windows that are not active.

namespace pal
{

void SetWheelFollowsPointer(bool follow);
bool WheelFollowsPointer();

} // namespace pal
