#pragma once
// The class library's TWindowState (Forms unit): how a form is shown.

enum TWindowState
{
    wsNormal,
    wsMinimized,
    wsMaximized
};
