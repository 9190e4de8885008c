#pragma once
// Thrown by value when a byte buffer cannot satisfy a read, or is written while it only borrows
// its block. It carries no text.

class ZmReadException
{
};
