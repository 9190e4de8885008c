#pragma once
// The class library's TPrinterOrientation (Printers unit): the page orientation of a print job.

enum TPrinterOrientation
{
    poPortrait,
    poLandscape
};
