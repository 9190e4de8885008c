#pragma once
// The XML flavour every element reader and writer works on. 2 is BCF 2.1 and 3 is BCF 2.0.

#include <cstdint>

enum FileFormat : int32_t
{
    OwnDocument = 0,
    Bcf_1_0 = 1,
    Bcf_2_1 = 2,
    Bcf_2_0 = 3
};

constexpr bool IsBcf2(FileFormat format)
{
    return format == FileFormat::Bcf_2_1 || format == FileFormat::Bcf_2_0;
}
