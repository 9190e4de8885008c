#pragma once
// True while one of the library's sizeable forms is being moved or sized (between
// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE); painted controls paint less on background erase then.
// One flag for the process, used on the user-interface thread only.

extern bool is_window_sizing;
