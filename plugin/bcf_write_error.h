#pragma once
// A BCF export that cannot go on: the archive refused an entry, a file to pack could not be read,
// or the format asked for is no BCF. The export gives the archive up and reports it.

#include <stdexcept>

class BcfWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
