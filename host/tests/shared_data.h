#pragma once
// Where the host tests find the shared models, BCF archives and tools (the build's shared folder),
// and the examples' model.

#include <string>

inline const std::string kShared = AMBRELON_SHARED_DIR;
inline const std::string kArchitectural = kShared + "/data/ifc/Architectural.ifc";
inline const std::string kMep = kShared + "/data/ifc/MEP.ifc";
inline const std::string kSharedBcf = kShared + "/data/bcf/";
inline const std::string kSharedIfc = kShared + "/data/ifc/";
inline const std::string kValidate = kShared + "/tools/validate_bcf.sh";
inline const std::string kSchemas = kShared + "/bcf-schemas";
inline const std::string kHouse = std::string(AMBRELON_SOURCE_DIR) + "/examples/models/small-house.ifc";
// The building and a door of the architectural model.
inline const char* const kBuilding = "3woirKUVTF1wlWXy6aBfQJ";
inline const char* const kDoor = "2ABTOtP4HAZgIuV7LUYbfs";
