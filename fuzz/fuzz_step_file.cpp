// Fuzzes the IFC STEP reader and the model built from it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/ifc_model.h"
#include "host/step_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        talmora::StepFile file =
            talmora::StepFile::Parse(std::string(reinterpret_cast<const char*>(data), size));
        talmora::IfcModel::FromStep(file, "fuzz.ifc", 1);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
