#pragma once
// Where a form may open: on the work area of a screen, whatever position it was given (a settings
// file may hold one from a screen that is gone, or anything at all).

class TForm;

// Moves the form onto the work area of the screen nearest it, keeping its size where it fits and
// shrinking it where it does not. A form that its least size keeps larger than the work area has
// its top left corner, and so its title bar, at the work area's.
void FitIntoWorkArea(TForm* form);
